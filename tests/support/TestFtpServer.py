#!/usr/bin/env python3
"""A small FTP server for the tests of the tender upload (pyftpdlib, Debian's python3-pyftpdlib).

    TestFtpServer.py ROOT USER PASSWORD [cut]

Listens on 127.0.0.1 at a port of the system's choice, which it prints as the first line on
standard output, and takes uploads of USER with PASSWORD into ROOT; a wrong login is refused
at once. With "cut" the server drops the connection when an upload begins.
"""

import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

ROOT, USER, PASSWORD = sys.argv[1:4]
CUT = sys.argv[4:] == ["cut"]


class Handler(FTPHandler):
    auth_failed_timeout = 0

    def ftp_STOR(self, file, mode="w"):
        if CUT:
            self.close()
            return None
        return super().ftp_STOR(file, mode)


logging.basicConfig(level=logging.WARNING)
authorizer = DummyAuthorizer()
authorizer.add_user(USER, PASSWORD, ROOT, perm="elw")
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
