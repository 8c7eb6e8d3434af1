#!/usr/bin/env python3
"""Writes the mail OUT holding ARCHIVE as a base64 attachment, with python's email package."""
import os
import sys
from email.message import EmailMessage

archive, out = sys.argv[1], sys.argv[2]
m = EmailMessage()
m['From'] = 'anna@example.org'
m['To'] = 'you@example.com'
m['Subject'] = 'The holiday, zipped'
m.set_content('The pictures are in the archive.\n')
with open(archive, 'rb') as f:
    m.add_attachment(f.read(), maintype='application', subtype='zip',
                     filename=os.path.basename(archive))
with open(out, 'wb') as f:
    f.write(m.as_bytes())
