#!/usr/bin/env python3
"""Loopback HTTPS server for the updater tests.

Serves the files of --root on 127.0.0.1 at a free port (written to --port-file once it
listens), plus a few fault paths:
  /status/<code>[/<any>] answers with that status
  /stall[/<any>]        accepts the request and never answers
  /stall-body/<name>    sends the headers and half of the file, then stalls
  /redirect/<path>      302 to /<path> on this server (https)
  /redirect-http/<path> 302 to http://127.0.0.1:<port>/<path>
Its certificate for 127.0.0.1 (and an unrelated one, for tests that trust the wrong one)
is made at start with --openssl, before the port file is written. It exits by itself when
the test process that started it is gone.
"""
import argparse
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--other-cert", required=True)
    ap.add_argument("--other-key", required=True)
    ap.add_argument("--openssl", required=True)
    ap.add_argument("--port-file", required=True)
    # Stops once this file is gone (the test process removes it when it ends), and, when
    # given, once the process --test-pid is gone (a test process that crashed).
    ap.add_argument("--alive-file", required=True)
    ap.add_argument("--test-pid", type=int)
    args = ap.parse_args()
    # The address is also a DNS name in the certificate: curl over Windows' Schannel matches
    # the host against DNS names alone, OpenSSL against the IP address alone.
    # Each certificate has a name of its own: Windows builds a chain by the issuer's name, and
    # two self-signed certificates of one name (this server's two, or another test's running
    # beside it) could be taken for each other.
    for n, (cert, key) in enumerate(((args.cert, args.key), (args.other_cert, args.other_key))):
        subject = "/CN=kavelo-test-%d-%d-%s" % (os.getpid(), n, os.urandom(4).hex())
        # RSA rather than ECDSA: under Wine, Schannel now and then found the self-signed
        # ECDSA certificate's signature not valid, which failed the Windows runs at random.
        subprocess.run([args.openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                        "-out", cert,
                        "-days", "2", "-subj", subject, "-addext",
                        "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1", "-batch"],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    root = os.path.realpath(args.root)

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def send_body(self, code, body, length=None):
            self.send_response(code)
            self.send_header("Content-Length", str(len(body) if length is None else length))
            self.end_headers()
            self.wfile.write(body)
            self.wfile.flush()

        def redirect(self, location):
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def file_bytes(self, name):
            path = os.path.realpath(os.path.join(root, name))
            if not path.startswith(root + os.sep) or not os.path.isfile(path):
                return None
            with open(path, "rb") as f:
                return f.read()

        def do_GET(self):
            path = urllib.parse.urlparse(self.path).path.lstrip("/")
            if path.startswith("status/"):
                self.send_body(int(path.split("/")[1]), b"status page\n")
            elif path == "stall" or path.startswith("stall/"):
                time.sleep(3600)
            elif path.startswith("stall-body/"):
                data = self.file_bytes(path[len("stall-body/"):]) or b""
                self.send_body(200, data[: len(data) // 2], length=len(data))
                time.sleep(3600)
            elif path.startswith("redirect/"):
                self.redirect("/" + path[len("redirect/"):])
            elif path.startswith("redirect-http/"):
                port = self.server.server_address[1]
                self.redirect("http://127.0.0.1:%d/%s" % (port, path[len("redirect-http/"):]))
            else:
                data = self.file_bytes(path)
                if data is None:
                    self.send_body(404, b"not found\n")
                else:
                    self.send_body(200, data)

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            pass  # clients that give up (time-outs, refused certificates) are expected

        def get_request(self):
            sock, addr = super().get_request()
            return context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), addr

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server = Server(("127.0.0.1", 0), Handler)

    def test_process_alive():
        if args.test_pid is None:
            return True
        try:
            os.kill(args.test_pid, 0)
            return True
        except ProcessLookupError:
            return False
        except PermissionError:
            return True

    def watch_test_process():
        while os.path.exists(args.alive_file) and test_process_alive():
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=watch_test_process, daemon=True).start()

    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(tmp, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
