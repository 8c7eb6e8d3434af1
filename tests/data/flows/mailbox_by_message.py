#!/usr/bin/env python3
"""Writes OUT/box, an mbox of several messages with attachments (binary, quoted-printable text, a
forwarded message with its own attachment, a message with none), with python's mailbox package;
then reads it back and writes every attachment its email package finds to
OUT/expected/<YYYY-MM-DD Subject>/NAME: the day as the Date field gives it, the Subject as it is.
Subjects are plain and unique, attachment names unique per message."""
import mailbox
import os
import random
import sys
from datetime import datetime, timedelta, timezone
from email.message import EmailMessage
from email.utils import format_datetime, parsedate_tz

out = sys.argv[1]
rng = random.Random(7)


def attach(m, name, data, maintype='application', subtype='octet-stream'):
    m.add_attachment(data, maintype=maintype, subtype=subtype, filename=name)


messages = []
for i in range(1, 7):
    m = EmailMessage()
    m['From'] = f'sender{i}@example.com'
    m['To'] = 'you@example.com'
    m['Subject'] = f'Holiday pictures {i}'
    # Late in the day west of Greenwich: the day is the one the field names.
    m['Date'] = format_datetime(
        datetime(2026, 12, i, 23, 30, tzinfo=timezone(timedelta(hours=-5))))
    m.set_content(f'Hello {i}.\nFrom the beach, pictures attached.\n')
    if i != 3:
        for k in range(1 + i % 3):
            attach(m, f'pic-{k}.jpg', rng.randbytes(rng.randrange(100, 6000)), 'image', 'jpeg')
    if i % 2:
        text = ''.join(f'line {n}: caf\u00e9 {rng.random()}\n' for n in range(20))
        m.add_attachment(text, subtype='plain', cte='quoted-printable', filename='notes.txt')
    if i == 4:
        inner = EmailMessage()
        inner['From'] = 'friend@example.com'
        inner['Subject'] = 'forwarded'
        inner.set_content('see attached')
        attach(inner, 'inner.bin', rng.randbytes(3000))
        m.add_attachment(inner)
    if i == 6:
        m.clear_content()
        m.set_content('Nothing attached this time.\n')
    messages.append(m)

box = mailbox.mbox(os.path.join(out, 'box'))
for m in messages:
    box.add(m)
box.flush()
box.close()

for msg in mailbox.mbox(os.path.join(out, 'box')):
    files = [(p.get_filename(), p.get_payload(decode=True)) for p in msg.walk() if p.get_filename()]
    if not files:
        continue
    year, month, day = parsedate_tz(msg['Date'])[:3]
    folder = os.path.join(out, 'expected', '%04d-%02d-%02d %s' % (year, month, day, msg['Subject']))
    os.makedirs(folder)
    for name, data in files:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
