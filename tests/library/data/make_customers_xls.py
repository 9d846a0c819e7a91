#!/usr/bin/env python3
"""Writes customers.xls: a small Excel 97-2003 (BIFF8) workbook as another
program would write it, for the spreadsheet import tests.

Written from the public descriptions of the compound file and BIFF8 record
formats: one "Workbook" stream holding the workbook globals (BOF, code page,
one sheet entry, the shared string table) and one sheet (BOF, dimensions,
text cells by shared-string index, number cells). Run it again only when the
fixture's content must change:  python3 make_customers_xls.py customers.xls
"""
import struct
import sys

ROWS = [
    ["고객번호", "등록일자", "고객성명", "고객분류", "소개처", "성별", "생년월일", "양음", "나이",
     "우편번호", "주소(행정구역)", "주소(상세주소)", "전화번호1", "전화번호2", "휴대폰1", "휴대폰2",
     "e메일", "총판매액", "미수금", "최근거래", "횟수", "누적포인트", "잔여포인트"],
    [7, "2023.03.15", "김철수", "VIP", "", "남", "1980-05-02", "양", 43,
     "135-080", "서울시 강남구 역삼동 123-4", "", "0212345678", "", "01023456789", "",
     "kim@example.com", 150000, 20000, "2024.01.10", 3, 1500, 500],
    [12, "2022.12.01", "이영희", "일반", "김철수", "여", "19750101", "음", 49,
     "", "경기도 가평군 청평면 대성리 55", "", "", "", "010-9876-5432", "",
     "", 0, 0, "", 0, 0, 0],
    ["", "", "", "", "", "", "", "", "",
     "", "", "", "", "", "", "", "", "", "", "", "", "", ""],
    [13, "2024.02.30", "박민수", "", "", "남", "", "", 0,
     "", "", "", "", "", "", "", "", 0, 0, "", 0, 0, 0],
]


def record(rtype, payload):
    return struct.pack("<HH", rtype, len(payload)) + payload


def xl_unicode(text, length_bytes):
    data = text.encode("utf-16-le")
    head = struct.pack("<H", len(text)) if length_bytes == 2 else struct.pack("<B", len(text))
    return head + b"\x01" + data


def bof(kind):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 0x06))


def build_workbook():
    strings = []
    index = {}
    for row in ROWS:
        for v in row:
            if isinstance(v, str) and v and v not in index:
                index[v] = len(strings)
                strings.append(v)
    total = sum(1 for row in ROWS for v in row if isinstance(v, str) and v)

    sheet = bof(0x0010)
    sheet += record(0x0200, struct.pack("<IIHHH", 0, len(ROWS), 0, max(len(r) for r in ROWS), 0))
    for r, row in enumerate(ROWS):
        for c, v in enumerate(row):
            if isinstance(v, str):
                if v:
                    sheet += record(0x00FD, struct.pack("<HHHI", r, c, 0, index[v]))
            else:
                sheet += record(0x0203, struct.pack("<HHHd", r, c, 0, float(v)))
    sheet += record(0x000A, b"")

    sst = struct.pack("<II", total, len(strings)) + b"".join(xl_unicode(s, 2) for s in strings)
    name = xl_unicode("Sheet1", 1)
    globals_head = bof(0x0005) + record(0x0042, struct.pack("<H", 1200))
    # Padding record (an unknown type readers skip) keeps the stream above the
    # compound file's small-stream limit, so no mini stream is needed.
    pad = record(0x0FFE, b"\0" * 4200)
    boundsheet_len = 4 + 4 + 2 + len(name)
    tail = record(0x00FC, sst) + record(0x000A, b"")
    sheet_offset = len(globals_head) + len(pad) + boundsheet_len + len(tail)
    boundsheet = record(0x0085, struct.pack("<IBB", sheet_offset, 0, 0) + name)
    stream = globals_head + pad + boundsheet + tail
    assert len(stream) == sheet_offset
    return stream + sheet


def compound_file(stream):
    sector = 512
    stream_sectors = (len(stream) + sector - 1) // sector
    data = stream + b"\0" * (stream_sectors * sector - len(stream))
    fat = [0xFFFFFFFD, 0xFFFFFFFE]
    for i in range(stream_sectors):
        fat.append(2 + i + 1 if i + 1 < stream_sectors else 0xFFFFFFFE)
    fat += [0xFFFFFFFF] * (128 - len(fat))
    assert len(fat) == 128

    def entry(name, kind, child, start, size):
        raw = name.encode("utf-16-le") + b"\0\0"
        return (raw + b"\0" * (64 - len(raw)) +
                struct.pack("<HBBIII", len(raw), kind, 1, 0xFFFFFFFF, 0xFFFFFFFF, child) +
                b"\0" * 16 + b"\0" * 4 + b"\0" * 16 +
                struct.pack("<IQ", start, size))

    directory = (entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) +
                 entry("Workbook", 2, 0xFFFFFFFF, 2, len(stream)))
    directory += b"\0" * (sector - len(directory))
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16 +
              struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6 +
              struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0) +
              struct.pack("<I", 0) + struct.pack("<I", 0xFFFFFFFF) * 108)
    assert len(header) == sector
    return header + struct.pack("<128I", *fat) + directory + data


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "customers.xls"
    with open(out, "wb") as f:
        f.write(compound_file(build_workbook()))
