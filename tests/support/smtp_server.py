"""A real SMTP server for the mail tests, on 127.0.0.1.

  smtp_server.py [--tls starttls|implicit|none] [--stall-quit] USER PASSWORD OUTDIR
        requires AUTH; refuses the sender refused@example.jp; each mail received is parsed
        with Python's MIME parser and written to OUTDIR/mail-N.json; each AUTH command
        seen is written as a line of OUTDIR/auth.log ("AUTH <mechanism> tls=<bool>").
        --tls starttls (the default): offers STARTTLS and AUTH only once TLS is on, with a
        self-signed certificate for 127.0.0.1 made now with openssl, in OUTDIR/cert.pem;
        implicit: TLS from the first byte with that certificate; none: plain, offering
        AUTH in clear. --stall-quit: answers everything but QUIT.
  smtp_server.py --silent
        accepts connections and never answers

Listens on a free port; prints "READY <port>" once it does, and runs until its standard
input closes.
"""
import argparse
import asyncio
import json
import pathlib
import socket
import ssl
import subprocess
import sys
import threading
from email import message_from_bytes, policy


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def silent():
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen()
    held = []
    threading.Thread(target=lambda: [held.append(server.accept()) for _ in iter(int, 1)], daemon=True).start()
    print("READY", server.getsockname()[1], flush=True)
    sys.stdin.read()


def certificate(out):
    """A self-signed certificate for 127.0.0.1 (the client checks the address against it)."""
    cert, key = out / "cert.pem", out / "key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", str(key), "-out", str(cert), "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def smtp(user, password, outdir, tls, stall_quit):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import SMTP, AuthResult

    out = pathlib.Path(outdir)
    received = []

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login.decode() == user and auth_data.password.decode() == password
        # Not "handled": the server itself answers a failure with 535.
        return AuthResult(success=ok, handled=False)

    class RecordingSMTP(SMTP):
        async def smtp_AUTH(self, arg):
            with open(out / "auth.log", "a") as log:
                log.write(f"AUTH {arg.split()[0] if arg else ''} tls={self._tls_protocol is not None}\n")
            return await super().smtp_AUTH(arg)

    class RecordingController(Controller):
        def factory(self):
            return RecordingSMTP(self.handler, **self.SMTP_kwargs)

    class Handler:
        async def handle_MAIL(self, server, session, envelope, address, mail_options):
            if address == "refused@example.jp":
                return "550 sender refused"
            envelope.mail_from = address
            return "250 OK"

        async def handle_QUIT(self, server, session, envelope):
            if stall_quit:
                await asyncio.sleep(3600)
            return "221 Bye"

        async def handle_DATA(self, server, session, envelope):
            mail = message_from_bytes(envelope.original_content, policy=policy.default)
            received.append(1)
            record = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "from": str(mail["From"]),
                "to": str(mail["To"]),
                "subject": str(mail["Subject"]),
                "content_type": mail.get_content_type(),
                "charset": mail.get_content_charset(),
                "transfer_encoding": str(mail["Content-Transfer-Encoding"]),
                "has_date": mail["Date"] is not None,
                "has_message_id": mail["Message-ID"] is not None,
                "mime_version": str(mail["MIME-Version"]),
                "body": mail.get_content(),
            }
            (out / f"mail-{len(received)}.json").write_text(json.dumps(record, ensure_ascii=False), encoding="utf-8")
            return "250 Message accepted"

    port = free_port()
    security = {}
    if tls == "starttls":
        security = {"tls_context": certificate(out), "auth_require_tls": True}
    elif tls == "implicit":
        security = {"ssl_context": certificate(out), "auth_require_tls": False}
    else:
        security = {"auth_require_tls": False}
    controller = RecordingController(Handler(), hostname="127.0.0.1", port=port, authenticator=authenticate,
                                     auth_required=True, **security)
    controller.start()
    print("READY", port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    if sys.argv[1:] == ["--silent"]:
        silent()
    else:
        parser = argparse.ArgumentParser()
        parser.add_argument("--tls", choices=["starttls", "implicit", "none"], default="starttls")
        parser.add_argument("--stall-quit", action="store_true")
        parser.add_argument("user")
        parser.add_argument("password")
        parser.add_argument("outdir")
        args = parser.parse_args()
        smtp(args.user, args.password, args.outdir, args.tls, args.stall_quit)
