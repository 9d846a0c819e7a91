#!/usr/bin/env python3
"""Writes phones.xls: a small Excel 97-2003 workbook of an SMS address book
(column A the mobile number, column B the name), with a heading row, a
repeated number and a row without a number, through the workbook writer of
the customer-import fixture. Run it again only when the content must change:
python3 make_phones_xls.py phones.xls
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../library/data"))
import make_customers_xls as workbook  # noqa: E402

workbook.ROWS = [
    ["휴대폰번호", "고객명"],
    ["010-1111-2222", "김철수"],
    ["01033334444", "이영희"],
    ["", "번호없음"],
    ["010-1111-2222", "김철수 다시"],
    ["019-555-6666", ""],
]

if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "phones.xls"
    with open(out, "wb") as f:
        f.write(workbook.compound_file(workbook.build_workbook()))
