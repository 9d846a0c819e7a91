"""SMTP server on 127.0.0.1 for the network tests (aiosmtpd).

Usage: smtp_peer.py LOG USER PASSWORD MECHANISMS [REFUSED ...]
Offers AUTH with MECHANISMS ("LOGIN,PLAIN", "PLAIN", ...) on the plain
connection and accepts USER with PASSWORD; an empty USER or MECHANISMS offers
no AUTH at all. Every REFUSED address is
answered 550 at RCPT TO. LOG gets one JSON line per event, each with the
session number (one per connection): "auth" (user, ok), "rcpt" (address,
accepted), "data" (mail_from, rcpt_tos, data as base64, auth user).
LOG + ".fault" (optional, read at every message) holds "<fault> <count>": the
next <count> messages are taken (logged as "data") and then their "250" is
replaced by the fault: "close" closes the connection, "late" answers after
2.5 seconds, "never" holds the connection silent, "garbage" answers a line
that is no reply, "error" answers "451", "twice" answers "250" twice.
Prints "PORT <n>" once it listens; runs until killed or until its standard input ends.
"""
import asyncio
import base64
import itertools
import json
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

from peer_watch import exit_with_parent

log_file, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
mechanisms = {m.strip().upper() for m in sys.argv[4].split(",") if m.strip()} if user else set()
refused = {a.lower() for a in sys.argv[5:]}
sessions = itertools.count(1)
fault_file = log_file + ".fault"


def take_fault():
    """The fault for this message's answer, counted down in its file."""
    try:
        with open(fault_file, encoding="utf-8") as f:
            parts = f.read().split()
    except OSError:
        return ""
    if len(parts) < 2 or int(parts[1]) <= 0:
        return ""
    with open(fault_file, "w", encoding="utf-8") as f:
        f.write("%s %d" % (parts[0], int(parts[1]) - 1))
    return parts[0]


def log(session, **entry):
    if not hasattr(session, "number"):
        session.number = next(sessions)
    entry["session"] = session.number
    with open(log_file, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry) + "\n")


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode("utf-8", "replace") == user
          and auth_data.password.decode("utf-8", "replace") == password)
    who = auth_data.login.decode("utf-8", "replace") if isinstance(auth_data, LoginPassword) else ""
    log(session, event="auth", mechanism=mechanism, user=who, ok=ok)
    return AuthResult(success=ok, handled=False)


class Handler:
    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        log(session, event="ehlo", hostname=hostname)
        session.host_name = hostname
        if not mechanisms:
            responses = [r for r in responses if not r[4:].startswith("AUTH")]
        return responses

    async def handle_HELO(self, server, session, envelope, hostname):
        log(session, event="ehlo", hostname=hostname)
        session.host_name = hostname
        return "250 peer.test"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        accepted = address.lower() not in refused
        log(session, event="rcpt", address=address, accepted=accepted)
        if not accepted:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        auth_user = ""
        if session.auth_data is not None and isinstance(session.auth_data, LoginPassword):
            auth_user = session.auth_data.login.decode("utf-8", "replace")
        log(session, event="data", mail_from=envelope.mail_from, rcpt_tos=envelope.rcpt_tos,
            data=base64.b64encode(envelope.original_content or b"").decode("ascii"), auth_user=auth_user)
        fault = take_fault()
        if fault == "close":
            server.transport.close()
            return "250 Message accepted for delivery"
        if fault == "late":
            await asyncio.sleep(2.5)
        if fault == "never":
            await asyncio.sleep(3600)
        if fault == "garbage":
            return "<html>maintenance</html>"
        if fault == "error":
            return "451 4.3.0 Local error in processing"
        if fault == "twice":
            return "250 Message accepted for delivery\r\n250 Message accepted for delivery"
        return "250 Message accepted for delivery"


def factory():
    excluded = [m for m in ("LOGIN", "PLAIN") if m not in mechanisms]
    return SMTP(Handler(), hostname="peer.test", auth_require_tls=False, auth_required=False,
                authenticator=authenticator, auth_exclude_mechanism=excluded)


async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0)
    exit_with_parent()
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
