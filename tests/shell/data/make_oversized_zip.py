"""Writes a zip archive with one deflated entry whose directory gives a
smaller unpacked size than its data really has, as a damaged archive or one
made to fill a disk might.

Usage: make_oversized_zip.py ARCHIVE NAME REAL_SIZE DECLARED_SIZE
"""
import struct
import sys
import zipfile

path, name, real, declared = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo(name), b"x" * real, compress_type=zipfile.ZIP_DEFLATED)
data = bytearray(open(path, "rb").read())
# Local header: uncompressed size at offset 22; central header: at offset 24.
local = data.find(b"PK\x03\x04")
struct.pack_into("<I", data, local + 22, declared)
central = data.find(b"PK\x01\x02")
struct.pack_into("<I", data, central + 24, declared)
open(path, "wb").write(bytes(data))
