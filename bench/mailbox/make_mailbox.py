#!/usr/bin/env python3
"""make_mailbox.py OUT MIB MESSAGES: an mbox OUT/box and a Maildir OUT/maildir of the same
MESSAGES messages, about MIB MiB in all, made with python's mailbox and email packages. Half of
the messages carry one to three Base64 attachments of 50 KB to 2 MB (sized so that the total
comes out near MIB); every third carries some quoted-printable text."""
import mailbox
import os
import random
import sys
from email.message import EmailMessage

out, mib, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(4000)
low, high = 50_000, 2_000_000
# Base64 grows the data by a third; the rest of a message is small.
budget = mib * 1024 * 1024 * 3 // 4
carriers = count // 2
box = mailbox.mbox(os.path.join(out, 'box'))
md = mailbox.Maildir(os.path.join(out, 'maildir'), create=True)
text = ''.join(f'Line {n} of the message, with caf\u00e9 and na\u00efve words.\n' for n in range(60))
for i in range(count):
    m = EmailMessage()
    m['From'] = f'sender{i % 97}@example.com'
    m['To'] = 'you@example.com'
    m['Subject'] = f'Message {i}'
    m['Date'] = 'Sun, 20 Dec 2026 11:00:00 +0000'
    m.set_content(f'Hello, message {i}.\nFrom me to you.\n')
    if i % 3 == 0:
        m.add_attachment(text, subtype='plain', cte='quoted-printable', filename=f'notes{i}.txt')
    if i % 2 == 0 and carriers > 0:
        k = rng.randint(1, 3)
        share = budget // carriers // k
        for j in range(k):
            size = max(low, min(high, int(share * rng.uniform(0.5, 1.5))))
            budget -= size
            m.add_attachment(os.urandom(size), maintype='application', subtype='octet-stream',
                             filename=f'file{i}-{j}.bin')
        carriers -= 1
    box.add(m)
    md.add(m)
box.flush()
box.close()
