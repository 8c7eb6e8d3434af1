#!/usr/bin/env python3
"""Writes the same messages as an mbox (OUT/box) and a Maildir (OUT/maildir) with python's
mailbox package, then reads both back and writes every attachment its email package finds to
OUT/expected-mbox/NAME and OUT/expected-maildir/NAME. Attachment names are unique per mailbox."""
import mailbox
import os
import random
import sys
from email.message import EmailMessage
from email.utils import format_datetime
from datetime import datetime, timezone, timedelta

out = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 30
rng = random.Random(20)


def make(i):
    m = EmailMessage()
    m['From'] = f'sender{i}@example.com'
    m['To'] = 'you@example.com'
    m['Subject'] = f'Message {i}' if i % 5 else f'Caf\u00e9 number {i}'
    m['Date'] = format_datetime(datetime(2026, 12, 1, tzinfo=timezone.utc) + timedelta(hours=i))
    text = f'Hello {i}.\nFrom me to you, a line a mailbox must quote.\n\nFrom here on, text.\n'
    m.set_content(text)
    if i % 2 == 0:
        for k in range(1 + i % 3):
            size = rng.randrange(1, 60000)
            data = rng.randbytes(size) if hasattr(rng, 'randbytes') else os.urandom(size)
            m.add_attachment(data, maintype='application', subtype='octet-stream',
                             filename=f'data-{i}-{k}.bin')
    if i % 3 == 0:
        lines = ''.join(f'line {n}: na\u00efve caf\u00e9 = {rng.random()}\n' for n in range(40))
        m.add_attachment(lines, subtype='plain', cte='quoted-printable',
                         filename=f'notes-{i}.txt')
    if i % 7 == 0:
        m.add_attachment(b'\x89PNG\r\n\x1a\n' + bytes(range(256)), maintype='image',
                         subtype='png', filename=f'r\u00e9sum\u00e9-{i}.png')
    return m


def expected(messages, folder):
    os.makedirs(folder)
    for msg in messages:
        for part in msg.walk():
            name = part.get_filename()
            if name:
                with open(os.path.join(folder, name), 'wb') as f:
                    f.write(part.get_payload(decode=True))


messages = [make(i) for i in range(1, count + 1)]
box = mailbox.mbox(os.path.join(out, 'box'))
md = mailbox.Maildir(os.path.join(out, 'maildir'), create=True)
for m in messages:
    box.add(m)
    md.add(m)
box.flush()
box.close()
expected(mailbox.mbox(os.path.join(out, 'box')), os.path.join(out, 'expected-mbox'))
expected(mailbox.Maildir(os.path.join(out, 'maildir'), create=False),
         os.path.join(out, 'expected-maildir'))
