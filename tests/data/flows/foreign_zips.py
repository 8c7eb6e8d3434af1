#!/usr/bin/env python3
"""Writes OUT as python's zipfile writes an archive of the KIND named, from a.txt, b.txt and c.txt
of the working folder; some kinds are then altered as a newer or a broken writer leaves them.

usage: foreign_zips.py KIND OUT
"""
import shutil
import struct
import sys
import zipfile

kind, out = sys.argv[1], sys.argv[2]


def write(names, mode='w', compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(out, mode, compression=compression) as z:
        for name in names:
            z.write(name)


def patch_item(name, version=None, method=None):
    """Sets the version needed or the method of item name, in its central and local headers."""
    data = bytearray(open(out, 'rb').read())
    at = data.find(b'PK\x01\x02')
    while at >= 0:
        name_len = struct.unpack_from('<H', data, at + 28)[0]
        if data[at + 46:at + 46 + name_len] == name.encode():
            local = struct.unpack_from('<I', data, at + 42)[0]
            for offset, value in ((6, version), (10, method)):
                if value is not None:
                    struct.pack_into('<H', data, at + offset, value)
                    struct.pack_into('<H', data, local + offset - 2, value)
        at = data.find(b'PK\x01\x02', at + 4)
    open(out, 'wb').write(data)


if kind == 'appended-to-stub':
    # zipfile's append mode on a file that is no archive writes the archive after it.
    shutil.copyfile('stub.sh', out)
    write(['a.txt', 'b.txt'], mode='a')
elif kind in ('zip64', 'zip64-end-size'):
    # The zip64 end records, which zipfile writes only when a count needs them.
    zipfile.ZIP_FILECOUNT_LIMIT = 0
    write(['a.txt', 'b.txt'])
    if kind == 'zip64-end-size':
        data = bytearray(open(out, 'rb').read())
        struct.pack_into('<Q', data, data.rfind(b'PK\x06\x06') + 4, 4444)
        open(out, 'wb').write(data)
elif kind == 'newer-version':
    write(['a.txt', 'b.txt', 'c.txt'])
    patch_item('b.txt', version=80)
elif kind == 'unknown-method-empty':
    open('empty.txt', 'wb').close()
    write(['a.txt', 'empty.txt', 'c.txt'], compression=zipfile.ZIP_STORED)
    patch_item('empty.txt', method=77)
else:
    sys.exit('unknown kind ' + kind)
