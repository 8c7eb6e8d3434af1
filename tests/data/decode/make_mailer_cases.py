#!/usr/bin/env python3
"""Writes mail as other mailers write it, one case a file, into OUT/cases: messages made with
python's email package (mbox separators of several kinds, base64 cut or left open, damaged base64,
attachment names in many charsets, a message/external-body part). For every case the folder
OUT/want/NAME holds what a decoder must write: each payload as made, or for damaged data what
the base64 before the damage holds."""
import base64
import os
import random
import sys
from email.message import EmailMessage
from email.policy import SMTP

out = sys.argv[1]
rng = random.Random(27)


def data(size):
    return bytes(rng.randrange(256) for _ in range(size))


def message(subject, files):
    m = EmailMessage()
    m['From'] = 'anna@example.org'
    m['To'] = 'you@example.com'
    m['Subject'] = subject
    m['Date'] = 'Sat, 20 Dec 2026 10:00:00 +0000'
    m.set_content('See attached.\n')
    for name, payload in files:
        m.add_attachment(payload, maintype='application', subtype='octet-stream', filename=name)
    return m.as_bytes(policy=SMTP.clone(linesep='\n'))


def write(name, raw, want):
    os.makedirs(os.path.join(out, 'cases'), exist_ok=True)
    with open(os.path.join(out, 'cases', name), 'wb') as f:
        f.write(raw)
    folder = os.path.join(out, 'want', name)
    os.makedirs(folder)
    for fname, payload in want:
        with open(os.path.join(folder, fname), 'wb') as f:
            f.write(payload)


# Two messages after the separators that mailers write; the second one's body holds a "From "
# line followed by prose, which stays body.
one, two = data(3000), data(5000)
first = message('one', [('one.bin', one)])
second = message('two', [('two.bin', two)]).replace(
    b'See attached.\n', b'See attached.\n\nFrom the desk of Anna,\nwho writes prose here.\n')
for case, sep in [('rfc2822', b'From x@y Sat, 20 Dec 2026 10:00:00 +0000'),
                  ('nodate', b'From nobody'),
                  ('nosender', b'From  Mon Dec 20 10:00:00 2026')]:
    write(f'mbox-{case}', sep + b'\n' + first + b'\n' + sep + b'\n' + second + b'\n',
          [('one.bin', one), ('two.bin', two)])


def b64_message(name, payload, body_edit):
    """A multipart message with a text part and one base64 attachment; body_edit(lines) returns
    the attachment's base64 lines and what follows them to the end of the message."""
    lines = base64.encodebytes(payload).decode().splitlines()
    head = ('From: anna@example.org\nSubject: cut\nMIME-Version: 1.0\n'
            'Content-Type: multipart/mixed; boundary="XyZ"\n\n'
            '--XyZ\nContent-Type: text/plain\n\nSee attached.\n\n'
            f'--XyZ\nContent-Type: application/octet-stream; name="{name}"\n'
            f'Content-Disposition: attachment; filename="{name}"\n'
            'Content-Transfer-Encoding: base64\n\n')
    return (head + body_edit(lines)).encode()


big = data(100000)
lines = base64.encodebytes(big).decode().splitlines()
# Cut at a full line, half way: no close delimiter, the data stops short.
write('cut-at-line', b64_message('half.bin', big, lambda l: '\n'.join(l[:len(l) // 2]) + '\n'),
      [('half.bin.damaged', base64.b64decode(''.join(lines[:len(lines) // 2])))])
# Cut inside a quantum: the characters before the cut are what was got (two of a quantum make a
# byte).
part = ''.join(lines[:600]) + lines[600][:30]
write('cut-in-quantum', b64_message('quantum.bin', big, lambda l: '\n'.join(l[:600]) + '\n' +
                                    l[600][:30] + '\n'),
      [('quantum.bin.damaged', base64.b64decode(part + '=' * (-len(part) % 4)))])
# Complete data, padded, with a short last line; only the close delimiter is missing.
whole = data(1000)
write('no-close-padded', b64_message('whole.bin', whole, lambda l: '\n'.join(l) + '\n'),
      [('whole.bin', whole)])
# Base64 that runs into a broken close delimiter.
write('broken-close', b64_message('broken.bin', big, lambda l: '\n'.join(l[:700]) + '\n--XyZ-\n'),
      [('broken.bin.damaged', base64.b64decode(''.join(lines[:700])))])
# 76 invalid characters in the middle of the third attachment.
a1, a2, a3 = data(2000), data(3000), data(50000)
raw = message('three', [('a1.bin', a1), ('a2.bin', a2), ('a3.bin', a3)]).decode()
a3_lines = base64.encodebytes(a3).decode().splitlines()
bad = a3_lines[300]
raw = raw.replace(bad + '\n', '!' * 76 + '\n', 1)
got = base64.b64decode(''.join(a3_lines[:300]))
write('invalid-chars', raw.encode(), [('a1.bin', a1), ('a2.bin', a2), ('a3.bin.damaged', got)])

# Attachment names as encoded words and RFC 2231 parameters in many charsets.
names = [('koi8-r', 'Список.doc'), ('windows-1251', 'Отчёт.txt'), ('iso-8859-2', 'Žluťoučký.txt'),
         ('iso-8859-7', 'Αρχείο.txt'), ('shift_jis', '資料.txt'), ('euc-jp', '報告書.txt'),
         ('iso-2022-jp', '日本語.txt'), ('gb2312', '文件.txt'), ('gbk', '报告.txt'),
         ('gb18030', '数据.txt'), ('big5', '檔案.txt')]
for charset, name in names:
    payload = data(100)
    word = f'=?{charset}?B?{base64.b64encode(name.encode(charset)).decode()}?='
    pct = ''.join(f'%{b:02X}' for b in name.encode(charset))
    for kind, header in [('word', f'Content-Disposition: attachment; filename="{word}"'),
                         ('rfc2231', f"Content-Disposition: attachment; filename*={charset}''{pct}")]:
        raw = ('From: anna@example.org\nSubject: names\nMIME-Version: 1.0\n'
               'Content-Type: multipart/mixed; boundary="XyZ"\n\n'
               '--XyZ\nContent-Type: text/plain\n\nhi\n\n'
               f'--XyZ\nContent-Type: application/octet-stream\n{header}\n'
               'Content-Transfer-Encoding: base64\n\n' +
               base64.encodebytes(payload).decode() + '--XyZ--\n')
        write(f'name-{kind}-{charset}', raw.encode(), [(name, payload)])

# A charset that no converter knows: the name's bytes are guessed at (Windows-1252 here).
payload = data(100)
raw = ('From: anna@example.org\nSubject: names\nMIME-Version: 1.0\n'
       'Content-Type: application/octet-stream; name="=?x-no-such?Q?caf=E9.txt?="\n'
       'Content-Transfer-Encoding: base64\n\n' + base64.encodebytes(payload).decode())
write('unknown-charset', raw.encode(), [('café.txt', payload)])

# A message/external-body part: its body is a phantom header, no file.
real = data(700)
raw = ('From: anna@example.org\nSubject: ext\nMIME-Version: 1.0\n'
       'Content-Type: multipart/mixed; boundary="XyZ"\n\n'
       '--XyZ\nContent-Type: message/external-body; access-type=anon-ftp;\n'
       ' site="ftp.example.org"; directory="pub"; name="far.tar.gz"\n\n'
       'Content-Type: application/octet-stream; name="far.tar.gz"\n'
       'Content-Disposition: attachment; filename="far.tar.gz"\n'
       'Content-Transfer-Encoding: base64\n\n\n'
       '--XyZ\nContent-Type: application/octet-stream; name="near.bin"\n'
       'Content-Transfer-Encoding: base64\n\n' + base64.encodebytes(real).decode() + '--XyZ--\n')
write('external-body', raw.encode(), [('near.bin', real)])
