"""Writes a zip archive with the given entry names (each holding its own
name as contents), as an archive from elsewhere might be made.

Usage: make_unsafe_zip.py ARCHIVE NAME...
"""
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1], "w") as z:
    for name in sys.argv[2:]:
        info = zipfile.ZipInfo(name)
        z.writestr(info, ("contents of " + name).encode("utf-8"))
