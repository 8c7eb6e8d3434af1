#!/usr/bin/env python3
"""Writes the decoder regression corpus: each case NAME.txt with NAME.expect listing, per
attachment in file order, "ok NAME" (bytes in NAME.d/NAME) or the failure reported.
Run from this directory; the peer-made cases need macutils' binhex."""
import base64, binascii, os, random, shutil, subprocess

random.seed(2003)
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")


def rnd(n):
    return bytes(random.getrandbits(8) for _ in range(n))


def b64lines(data, width=76):
    s = base64.b64encode(data).decode()
    return [s[i:i + width] for i in range(0, len(s), width)]


def uulines(data, zero=" "):
    lines = []
    for i in range(0, len(data), 45):
        line = binascii.b2a_uu(data[i:i + 45], backtick=False).decode().rstrip("\n")
        lines.append(line)
    lines.append("`" if zero == "`" else " ")
    return lines


def case(name, text, expect):
    """expect: list of (status, name, bytes or None)."""
    with open(os.path.join(OUT, name + ".txt"), "wb") as f:
        f.write(text if isinstance(text, bytes) else text.encode("latin-1"))
    with open(os.path.join(OUT, name + ".expect"), "w", encoding="utf-8") as f:
        for status, fname, data in expect:
            f.write(f"{status} {fname}\n")
            if status == "ok":
                d = os.path.join(OUT, name + ".d")
                os.makedirs(d, exist_ok=True)
                with open(os.path.join(d, fname), "wb") as g:
                    g.write(data)


def mime(parts, eol="\n", boundary="=_part_0"):
    out = [f"From: a@example.org", "Subject: test", "MIME-Version: 1.0",
           f'Content-Type: multipart/mixed; boundary="{boundary}"', "", "preamble"]
    for headers, body in parts:
        out.append("--" + boundary)
        out.extend(headers)
        out.append("")
        out.extend(body)
    out.append("--" + boundary + "--")
    out.append("")
    return eol.join(out)


def attach(name, data, ctype="application/octet-stream", lines=None):
    return ([f'Content-Type: {ctype}; name="{name}"', "Content-Transfer-Encoding: base64",
             f'Content-Disposition: attachment; filename="{name}"'], lines or b64lines(data))


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    pic = rnd(5000)
    case("base64_lf", mime([attach("pic.jpg", pic, "image/jpeg")]), [("ok", "pic.jpg", pic)])
    case("base64_crlf", mime([attach("pic.jpg", pic, "image/jpeg")], "\r\n"), [("ok", "pic.jpg", pic)])
    case("base64_br_damage", mime([attach("pic.jpg", pic, "image/jpeg",
                                          [l + "<BR>" for l in b64lines(pic)])]),
         [("damaged", "pic.jpg", None)])
    cut = b64lines(pic)[:20]
    case("base64_truncated_part", "\n".join(mime([attach("cut.bin", pic, lines=cut)]).split("\n")[:-2]),
         [("ok", "cut.bin", pic[:20 * 57])])
    case("base64_one_char_cut", "\n".join(mime([attach("cut.bin", pic, lines=cut + ["Q"])]).split("\n")[:-2]),
         [("truncated", "cut.bin", None)])
    case("truncated_headers", 'Content-Type: multipart/mixed; boundary="b"\n\n--b\nContent-Type: image/gif; na',
         [])
    qp = b"caf\xc3\xa9 \r\nlong line that is soft broken\r\n= at start\r\n"
    qp_text = "caf=C3=A9   \r\nlong line that is=\r\n soft broken\r\n=3D at start\r\n"
    case("qp_crlf", mime([(['Content-Type: text/plain; name="notes.txt"',
                            "Content-Transfer-Encoding: quoted-printable"], [qp_text.rstrip("\r\n")])],
                         "\r\n"),
         [("ok", "notes.txt", qp.rstrip(b"\r\n").replace(b"caf\xc3\xa9 ", b"caf\xc3\xa9"))])
    hostile = [("../../x", "x"), ("/etc/passwd", "passwd"), ("C:\\\\x\\\\y.exe", "y.exe"),
               ("ctl\x01\x1f.gif", "ctl.gif"), ("..", "attachment5.bin"), ("  .hidden.  ", "hidden")]
    parts, expect = [], []
    for declared, plain in hostile:
        data = rnd(100)
        parts.append(attach(declared, data))
        expect.append(("ok", plain, data))
    case("hostile_names", mime(parts), expect)
    data = rnd(300)
    case("rfc2231_names", mime([(["Content-Type: application/pdf",
                                  "Content-Transfer-Encoding: base64",
                                  "Content-Disposition: attachment;",
                                  " filename*0*=iso-8859-1'de'%DCber%20;",
                                  ' filename*1="die ";', " filename*2*=%C4nderung.pdf"], b64lines(data))]),
         [("ok", "\u00dcber die \u00c4nderung.pdf", data)])
    zeros = bytes(45) + rnd(44) + bytes(46) + b"\x01" + bytes(20)
    lines = uulines(zeros)
    case("uue_stripped_blanks", "\n".join(["begin 644 zeros.bin"] + [l.rstrip(" ") for l in lines] + ["end", ""]),
         [("ok", "zeros.bin", zeros)])
    case("uue_padded_blanks", "\r\n".join(["begin 644 zeros.bin"] + [l + "    " for l in lines] + ["end", ""]),
         [("ok", "zeros.bin", zeros)])
    one, two = rnd(1000), rnd(2000)
    text = ("Hello,\n\nthe two files:\n\nbegin 644 one.dat\n" + "\n".join(uulines(one, "`")) +
            "\nend\n\nand a line that says begin in prose\nbegin 0644 two dat.bin\n" +
            "\n".join(uulines(two, "`")) + "\nend\nbye\n")
    case("uue_two_among_prose", text, [("ok", "one.dat", one), ("ok", "two dat.bin", two)])
    bad = uulines(one, "`")
    bad[3] = bad[3][:30] + "a" + bad[3][31:]
    case("uue_foreign_character", "begin 644 bad.dat\n" + "\n".join(bad) + "\nend\n", [("damaged", "bad.dat", None)])
    case("uue_no_end", "begin 644 cut.dat\n" + "\n".join(uulines(one, "`")[:5]) + "\n",
         [("truncated", "cut.dat", None)])
    xx = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    uu = "".join(chr(32 + i) for i in range(64))
    table = str.maketrans(uu, xx)
    xlines = [l.translate(table) for l in uulines(two)]
    case("xxe_among_prose", "Files follow.\n\nbegin 644 two.xxe\n" + "\n".join(xlines) + "\nend\n",
         [("ok", "two.xxe", two)])
    if shutil.which("binhex"):
        data = rnd(3000) + bytes(500) + b"\x90" * 10
        src = os.path.join(OUT, "mac file.bin")
        with open(src, "wb") as f:
            f.write(data)
        hqx = subprocess.run(["binhex", "-d", "mac file.bin"], cwd=OUT, capture_output=True, check=True).stdout
        os.remove(src)
        case("binhex_peer", b"Sent from a Mac.\n\n" + hqx, [("ok", "mac file.bin", data)])
        text = hqx.decode("latin-1")
        last = text.rindex(":")
        pos = last - 10
        flip = "a" if text[pos] != "a" else "b"
        case("binhex_wrong_crc", text[:pos] + flip + text[pos + 1:], [("bad-crc", "mac file.bin", None)])
    case("garbage", rnd(20000), [])


if __name__ == "__main__":
    main()
