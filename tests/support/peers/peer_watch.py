"""Ends a peer script when the test that started it goes away.

The test process holds the peer's standard input open; when it ends (even
by a crash) the input reaches its end and the peer exits.
"""
import os
import sys
import threading


def exit_with_parent():
    def watch():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
