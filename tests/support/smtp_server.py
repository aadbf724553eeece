"""A real SMTP server for the mail tests, on 127.0.0.1.

  smtp_server.py USER PASSWORD OUTDIR   requires AUTH; refuses the sender
                                             refused@example.jp; each mail received is
                                             parsed with Python's MIME parser and written
                                             to OUTDIR/mail-N.json
  smtp_server.py --silent               accepts connections and never answers

Listens on a free port; prints "READY <port>" once it does, and runs until its standard
input closes.
"""
import json
import pathlib
import socket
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


def smtp(user, password, outdir):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult

    out = pathlib.Path(outdir)
    received = []

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login.decode() == user and auth_data.password.decode() == password
        return AuthResult(success=ok)

    class Handler:
        async def handle_MAIL(self, server, session, envelope, address, mail_options):
            if address == "refused@example.jp":
                return "550 sender refused"
            envelope.mail_from = address
            return "250 OK"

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
    controller = Controller(Handler(), hostname="127.0.0.1", port=port, authenticator=authenticate,
                            auth_required=True, auth_require_tls=False)
    controller.start()
    print("READY", port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    if sys.argv[1] == "--silent":
        silent()
    else:
        smtp(sys.argv[1], sys.argv[2], sys.argv[3])
