"""The local page server of the end-to-end tests and the desktop benchmarks: each path answers
as a test or a benchmark wants, and every request is noted where it arrives, so loads and
reloads are counted by what reached the server, whatever the program says it did.
"""

import http.server
import socket
import sys
import threading
import time


class Response:
    """One answer of the page server: a status, headers and a body. Or an answer that goes
    wrong: with cut_after, that many bytes of the body are sent before the connection is
    dropped; with stall_after, that many before the server falls silent; with abort, the
    connection is closed without any answer; with endless, the body is sent again and again, as
    fast as the connection takes it and without a length, until the program drops the
    connection (a live stream, a misconfigured server); with body_delay, the headers go at once
    and the body that many seconds later (a slow server: the page is not shown until then)."""

    def __init__(self, body=b"", status=200, content_type="text/html; charset=utf-8", headers=(),
                 cut_after=None, stall_after=None, abort=False, endless=False, body_delay=0.0):
        self.body = body if isinstance(body, bytes) else body.encode()
        self.status = status
        self.content_type = content_type
        self.headers = list(headers)
        self.cut_after = cut_after
        self.stall_after = stall_after
        self.abort = abort
        self.endless = endless
        self.body_delay = body_delay


class _QuietServer(http.server.ThreadingHTTPServer):
    """A browser drops connections it no longer needs (a newer load replaced the page): that is
    the normal course here, not an error to print."""

    daemon_threads = True

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


class _Handler(http.server.BaseHTTPRequestHandler):
    """Answers a request from the routes of the PageServer that owns the listening socket."""

    def setup(self):
        super().setup()
        # Read when the request is parsed: HTTP/1.1 keeps the connection for the next request.
        self.protocol_version = "HTTP/1.1" if self.server.pages.keep_alive else "HTTP/1.0"

    def do_GET(self):
        response = self.server.pages.answer(self.path, self.headers)
        if response.abort:
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        self.send_response(response.status)
        self.send_header("Content-Type", response.content_type)
        if response.endless:
            self.close_connection = True  # the end of the connection is the end of the body
        else:
            self.send_header("Content-Length", str(len(response.body)))
        # Every reload has to reach the server to be counted.
        self.send_header("Cache-Control", "no-store")
        for name, value in response.headers:
            self.send_header(name, value)
        self.end_headers()
        try:
            self._send_body(response)
        except OSError:
            pass  # the program gave up on this load: a newer one replaced it, or it was cancelled

    def _send_body(self, response):
        if response.body_delay:
            self.wfile.flush()
            time.sleep(response.body_delay)
        if response.endless:
            while True:
                self.wfile.write(response.body)
        elif response.stall_after is not None:
            self.wfile.write(response.body[:response.stall_after])
            self.wfile.flush()
            time.sleep(60)
        elif response.cut_after is not None:
            self.wfile.write(response.body[:response.cut_after])
            self.wfile.flush()
            time.sleep(0.5)
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        else:
            self.wfile.write(response.body)

    def log_message(self, *args):
        pass


class PageServer:
    """Serves on 127.0.0.1: routes map a path (without the query) to a function giving a
    Response. The function is given the request's path with its query, and with
    routes_take_headers also the request's headers. keep_alive answers in HTTP/1.1, which
    keeps a connection open for the next request; otherwise each answer ends its connection.

    Every request is noted per path with its arrival time, path with query and headers.
    refuse_connections(seconds) closes the listening socket for that long: connections made
    meanwhile are refused by the system, as by a server that is down."""

    def __init__(self, routes, routes_take_headers=False, keep_alive=False):
        self._routes = routes
        self._routes_take_headers = routes_take_headers
        self.keep_alive = keep_alive
        self._lock = threading.Lock()
        self._requests = {}
        self._server = self._serve(0)
        self.port = self._server.server_address[1]

    def _serve(self, port):
        server = _QuietServer(("127.0.0.1", port), _Handler)
        server.pages = self
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server

    def answer(self, path_and_query, headers):
        path = path_and_query.split("?", 1)[0]
        with self._lock:
            self._requests.setdefault(path, []).append(
                (time.monotonic(), path_and_query, dict(headers)))
        route = self._routes.get(path)
        if route is None:
            return Response(b"not found", status=404)
        return route(path_and_query, headers) if self._routes_take_headers else route(path_and_query)

    def address(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def requests(self, path):
        """(arrival time, path with query, headers) of each request for the path."""
        with self._lock:
            return list(self._requests.get(path, []))

    def arrivals(self, path, since=0.0, until=float("inf")):
        """When the requests for the path arrived (time.monotonic), from since until until."""
        return [t for t, _, _ in self.requests(path) if since <= t < until]

    def count(self, path):
        return len(self.requests(path))

    def count_all(self):
        """How many requests arrived, for any path."""
        with self._lock:
            return sum(len(noted) for noted in self._requests.values())

    def last_arrival(self):
        """When the latest request arrived (time.monotonic), for any path; 0 before any."""
        with self._lock:
            return max((noted[-1][0] for noted in self._requests.values() if noted), default=0.0)

    def refuse_connections(self, seconds):
        self._server.shutdown()
        self._server.server_close()
        time.sleep(seconds)
        for _ in range(50):
            try:
                self._server = self._serve(self.port)
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("the page server could not listen on port %d again" % self.port)

    def close(self):
        self._server.shutdown()
        self._server.server_close()


def closed_port():
    """A port on 127.0.0.1 where nothing listens (taken and given back at once): connections to
    it are refused."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]
