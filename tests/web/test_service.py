#!/usr/bin/env python3
"""A stand-in for the device information service, for the tests only.

Serves HTTPS on 127.0.0.1 with the certificate given, picks a free port itself and prints
"PORT <n>" on its first line of stdout. With --proxy it also runs a plain CONNECT proxy and prints
"PROXY <n>". Every request is appended to --record as one JSON line.

POST .../info.php, .../deviceinfo.json   device answers by device_id (see ANSWERS)
GET  /files/<name>             the file's bytes ("content of <name>")
GET  /redirect/<n>/<rest>      302 to /redirect/<n-1>/<rest>;jsessionid=x (sets a cookie) ... then /<rest>
GET  /to-http/<rest>           302 to http://127.0.0.1/<rest>
GET  /status/<code>            that status
GET  /slow/<seconds>           answers after so long
GET  /to-host/<host>/<rest>    302 to https://<host>:<this port>/<rest> (another name of this service)
GET  /signed/<rest>            302 to /<rest>?X-Signature=...&Expires=... (a signed link)
GET  /big/<bytes>              that many bytes
"""
import argparse
import json
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FILES = [
    {"file_id": "11", "file_name": "Manual_QX200.pdf", "file_url": "/files/Manual_QX200.pdf"},
    {"file_id": "12", "file_name": "Install_QX200.PDF", "file_url": "/files/Install_QX200.PDF"},
]
FIRMWARE = [
    {"file_id": "21", "file_name": "QX200_12b01_240115.cde", "file_url": "/files/QX200_12b01_240115.cde"},
    {"file_id": "22", "file_name": "QX200_12b00_231001.cde", "file_url": "/files/QX200_12b00_231001.cde"},
]


def device_answer(device_id):
    return {
        "device_id": device_id,
        "capability_text": "Quelix QX200 interface\nESPA 4.4.4\r\nzelvarQ ready",
        "matching_files": {
            "Bedienungsanleitung": FILES,
            "Firmware": FIRMWARE,
            "Release notes": [{"file_id": "23", "file_name": "Notes_12b01.txt",
                               "file_url": "/files/Notes_12b01.txt"}],
            "Anpassungsbeschreibung": [{"file_id": "31", "file_name": "Custom_QX200.pdf",
                                        "file_url": "/files/Custom_QX200.pdf"}],
            "download_context": [{"file_id": "99", "file_name": "hidden.bin", "file_url": "/files/hidden.bin"}],
        },
    }


# Device IDs with a special answer; any other ID gets device_answer().
ANSWERS = {
    "ERRLINE00001": (200, lambda i: json.dumps(device_answer(i)) + "\r\nERR42   script failed here\r\n"),
    "NOTICE000001": (200, lambda i: json.dumps(device_answer(i)) + "\n<b>Notice</b> undefined index\n"),
    "EMPTY0000001": (200, lambda i: ""),
    "UNKNOWN00404": (404, lambda i: "<html>not found</html>"),
    "FAIL00000500": (500, lambda i: "<html>oops</html>"),
    "BAD400000000": (400, lambda i: json.dumps({"error": "Bad request but answered"})),
    "FORBID000403": (403, lambda i: ""),
    "ERRORMEMBER1": (200, lambda i: json.dumps({"error": "Gerät unbekannt", "matching_files": {"Firmware": FIRMWARE}})),
    "NOTJSON00001": (200, lambda i: "this is not json"),
    "PATHNAME0001": (200, lambda i: json.dumps({"device_id": i, "matching_files": {"Firmware": [
        {"file_id": "1", "file_name": "../../outside/QX_path.cde", "file_url": "/files/QX_path.cde"}]}})),
    "HOSTILE00001": (200, lambda i: json.dumps({"device_id": i, "matching_files": {"Bedienungsanleitung": [
        {"file_id": "1", "file_name": "<b>Fett</b><img src='/tmp/x.png'>.pdf", "file_url": "/files/<i>x</i>.pdf"}]}})),
    "MANYFILES001": (200, lambda i: json.dumps({"device_id": i, "matching_files": {"Firmware": [
        {"file_id": str(n), "file_name": "QX_%03d.cde" % n, "file_url": "/files/QX_%03d.cde" % n}
        for n in range(250)]}})),
    "FAILFILE0001": (200, lambda i: json.dumps({"device_id": i, "matching_files": {"Bedienungsanleitung": [
        {"file_id": "1", "file_name": "Broken.pdf", "file_url": "/status/500"}]}})),
    "NEWDEVICE001": (200, lambda i: json.dumps({"device_id": i, "capability_text": "Quelix QDSP", "matching_files": {
        "Firmware": [{"file_id": "41", "file_name": "BOSC_B800_QRED_13b02_240115.cde",
                      "file_url": "/files/BOSC_B800_QRED_13b02_240115.cde"}]}})),
    "SLOW00000001": (200, None),
    "TOKENECHO001": (200, None),
}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, body):
        with open(self.server.record_path, "a", encoding="utf-8") as f:
            f.write(json.dumps({"method": self.command, "path": self.path, "body": body,
                                "headers": {k: v for k, v in self.headers.items()}}) + "\n")

    def reply(self, code, body=b"", headers=()):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            pass  # the client stopped reading (a download over its limit)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode("utf-8", "replace")
        self.record(body)
        if self.path.startswith("/redirect/"):
            return self.redirect()
        if not (self.path.endswith("/info.php") or self.path.endswith("/deviceinfo.json")):
            return self.reply(404, "no such script")
        try:
            device_id = json.loads(body)["device_id"]
        except (ValueError, KeyError, TypeError):
            return self.reply(400, json.dumps({"error": "no device_id"}))
        if device_id == "SLOW00000001":
            time.sleep(self.server.slow_seconds)
            return self.reply(200, json.dumps(device_answer(device_id)))
        if device_id == "TOKENECHO001":
            token = self.headers.get("X-Access-Token", "")
            return self.reply(200, json.dumps(device_answer(device_id)) + "\n" + token, [("X-Echo", token)])
        code, make = ANSWERS.get(device_id, (200, lambda i: json.dumps(device_answer(i))))
        self.reply(code, make(device_id))

    def do_GET(self):
        self.record("")
        if self.path.startswith("/redirect/"):
            return self.redirect()
        if self.path.startswith("/to-http/"):
            return self.reply(302, "", [("Location", "http://127.0.0.1:1/" + self.path[len("/to-http/"):])])
        if self.path.startswith("/status/"):
            return self.reply(int(self.path.split("/")[2]), "status page")
        if self.path.startswith("/slow/"):
            time.sleep(float(self.path.split("/")[2]))
            return self.reply(200, "late")
        if self.path.startswith("/to-host/"):
            host, rest = self.path[len("/to-host/"):].split("/", 1)
            return self.reply(302, "", [("Location", "https://%s:%d/%s" % (host, self.server.server_address[1], rest))])
        if self.path.startswith("/signed/"):
            target = "/" + self.path[len("/signed/"):] + "?X-Signature=s1gn4ture-Secret&Expires=1767225600"
            return self.reply(302, "", [("Location", target)])
        if self.path.startswith("/big/"):
            return self.reply(200, b"x" * int(self.path[len("/big/"):]))
        if self.path.startswith("/files/"):
            name = self.path[len("/files/"):].split("?", 1)[0]
            return self.reply(200, "content of " + name, [("Content-Type", "application/octet-stream"),
                                                           ("X-Echo", self.headers.get("X-Access-Token", "")),
                                                           ("Set-Cookie", "download_session=c00kie-Value-7; Path=/; HttpOnly")])
        self.reply(404, "nothing here")

    def redirect(self):
        parts = self.path.split("/", 3)  # "", "redirect", n, rest
        n = int(parts[2])
        rest = parts[3] if len(parts) > 3 else ""
        if n > 0:
            target = "/redirect/%d/%s;jsessionid=%d" % (n - 1, rest, n)
        else:
            if "hop=1" not in self.headers.get("Cookie", ""):
                return self.reply(403, "cookie missing")
            target = "/" + rest
        code = 307 if self.command == "POST" else 302
        self.reply(code, "moved", [("Location", target), ("Set-Cookie", "hop=1; Path=/")])


def pipe(a, b):
    try:
        while True:
            data = a.recv(65536)
            if not data:
                break
            b.sendall(data)
    except OSError:
        pass
    finally:
        for s in (a, b):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def serve_proxy(listener, record_path):
    while True:
        client, _ = listener.accept()
        threading.Thread(target=proxy_one, args=(client, record_path), daemon=True).start()


def proxy_one(client, record_path):
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = client.recv(4096)
        if not chunk:
            client.close()
            return
        head += chunk
    lines = head.split(b"\r\n\r\n")[0].decode("latin-1").split("\r\n")
    headers = dict(l.split(": ", 1) for l in lines[1:] if ": " in l)
    with open(record_path, "a", encoding="utf-8") as f:
        f.write(json.dumps({"method": "PROXY", "path": lines[0], "body": "", "headers": headers}) + "\n")
    host, port = lines[0].split()[1].rsplit(":", 1)
    upstream = socket.create_connection((host, int(port)))
    client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
    threading.Thread(target=pipe, args=(client, upstream), daemon=True).start()
    pipe(upstream, client)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--record", required=True)
    ap.add_argument("--slow-seconds", type=float, default=3.0)
    ap.add_argument("--proxy", action="store_true")
    args = ap.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.record_path = args.record
    server.slow_seconds = args.slow_seconds
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(args.cert, args.key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    if args.proxy:
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(16)
        print("PROXY %d" % listener.getsockname()[1], flush=True)
        threading.Thread(target=serve_proxy, args=(listener, args.record), daemon=True).start()
    print("READY", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
