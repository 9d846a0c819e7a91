#!/usr/bin/env python3
"""Lays out a fresh program folder with orvane-kit and reads every table it
made with dbfread, an independent dBASE reader: each table must open and
hold the expected fields, in this order, of the expected type and at least
the expected width; tables that keep memo texts must have their memo file.

usage: kit_tables_dbfread.py <orvane-kit> <kit folder>
"""
import os
import subprocess
import sys
import tempfile

import dbfread

# Field lists: "NAME Cn" (character, at least n bytes), "NAME Nn" (number,
# at least n digits wide), "NAME M" (memo). A table may hold further fields
# (a memo field of its own); the listed ones keep this order.
DATA_TABLES = {
    "SLSMS.DBF": "SMSGRP C20, SMSMSG C84, SMSMEM M",
    "SLMAIL.DBF": "MAILGRP C20, MAILMSG C50, MAILMEM M",
    "SLC.DBF": "SLM05 C10, SLM01 C30, SLM04 C10, SLM07 C10, SLC06 C2, SLC08 C18, SLM13 C14, SLC18 C18, SLM12 C14, SLC19 C10, SLM18 C34, SLM40 C34, SLC09 C10, SLC12 C18, SLC13 C18, SLC20 C40, SLC14 C40, SLC15 C40, SLC41 C30, SLC43 C30, SLC42 C30, SLC44 C30, SLC16 C30, SLC17 C20, SLM21 C7, SLM22 C40, SLM23 C50, SLM27 C14, SLM28 C14, SLM29 C14, SLM80 C1, SLM81 C7, SLM82 C40, SLM83 C50, SLM31 C7, SLM32 C40, SLM33 C50, SLM34 C14, SLM35 C14, SLM36 C14, SLM90 C1, SLM91 C7, SLM92 C40, SLM93 C40, SLM39 C1, SLM17 C7, SLM49 C1, SLM64 C100, SLM65 C170, SLM66 C100, SLM99 C4, SLM24 C1, SLM25 C1, SLM26 C1, SLM51 C10, SLM52 C10, SLM53 N1, SLM54 C1, SLM55 N1, SLM56 N1",
    "SLLST.DBF": "SLLST01 C11, SLLST02 C10, SLLST03 C52, SLLST04 N14, SLLST05 N14, SLLST06 N14, SLLST07 N14, SLLST08 C5, SLLST09 C52, SLLST10 N9, SLLST11 N6, SLLST12 N8, SLLST13 C1, SLLST88 M",
    "SLCMEM.DBF": "SLCMEM01 C10, SLCMEM02 C14, SLCMEM03 C14, SLCMEM04 C10, SLCMEM05 C4, SLCMEM06 C10",
    "SLM.DBF": "SLM01 C22, SLM02 C22, SLM03 C2, SLM04 C10, SLM05 C10, SLM06 C2, SLM07 C10, SLM08 C14, SLM09 C14, SLM10 C30, SLM11 C20, SLM12 C14, SLM13 C14, SLM14 C4, SLM15 C30, SLM16 C20, SLM17 C7, SLM18 C34, SLM19 C20, SLM20 C20, SLM21 C7, SLM22 C40, SLM23 C50, SLM24 C30, SLM25 C14, SLM26 C14, SLM27 C14, SLM28 C14, SLM29 C14, SLM31 C7, SLM32 C40, SLM33 C50, SLM34 C14, SLM35 C14, SLM39 C1, SLM36 C14, SLM40 C34, SLM41 C30, SLM42 C20, SLM43 C30, SLM44 C20, SLM49 C1, SLM51 C10, SLM52 C10, SLM53 N1, SLM54 C1, SLM55 N1, SLM56 N1, SLM57 N1, SLM58 C30, SLM59 C14, SLM60 C30, SLM61 C14, SLM62 C10, SLM63 C20, SLM65 C160, SLM66 C100, SLM71 C46, SLM72 C46, SLM73 C46, SLM74 C46, SLM75 C46, SLM99 C4, SLM67 C200, SLM80 C1, SLM81 C7, SLM82 C40, SLM83 C50, SLM90 C1, SLM91 C7, SLM92 C40, SLM93 C50, SLM00 C16, SLM98 C1",
    "SLCOM.DBF": "SLCOM01 C11, SLCOM02 C20, SLCOM03 C20, SLCOM04 C20, SLCOM05 C20, SLCOM06 C20, SLCOM07 C20, SLCOM08 C20, SLCOM09 C20, SLCOM10 C20, SLCOM11 C20, SLCOM12 C20, SLCOM13 C20, SLCOM14 C20, SLCOM15 C20, SLCOM16 C20, SLCOM17 C20, SLCOM18 C20, SLCOM19 C20, SLCOM20 C20, SLCOM21 C20",
    "SLCOMT.DBF": "SLCOMT02 C20, SLCOMT03 C20, SLCOMT04 C20, SLCOMT05 C20, SLCOMT06 C20, SLCOMT07 C20, SLCOMT08 C20, SLCOMT09 C20, SLCOMT10 C20, SLCOMT11 C20, SLCOMT12 C20, SLCOMT13 C20",
    "ASDOC.DBF": "ASDOC01 C10, ASDOC02 C10, ASDOC03 C32, ASDOC04 C16, ASDOC05 C50, ASDOC06 C50, ASDOC07 C32, ASDOC09 C32, ASDOC12 C12, ASDOC24 C30, ASDOC25 C20, ASDOC26 C40, ASDOC31 C4, ASDOC32 C20, ASDOC34 C12, ASDOC35 C1, ASDOC65 C54, ASDOC88 M",
    "ASDOCLST.DBF": "LST01 C10, LST02 C10, LST10 C4, LST11 C2, LST12 C2, LST13 C20, LST14 C12, LST15 N11, LST16 N11, LST17 N11, LST18 N2, LST19 N11, LST20 C1",
    "SLTAX.DBF": "SLTAX01 C10, SLTAX02 C10, SLTAX03 C10, SLTAX04 C12, SLTAX05 C26, SLTAX06 C16, SLTAX07 C40, SLTAX08 C40, SLTAX09 C32, SLTAX10 C32, SLTAX13 N11, SLTAX14 N11, SLTAX15 N11, SLTAX16 N11, SLTAX17 N11, SLTAX18 N11, SLTAX19 C42, SLTAX20 C42, SLTAX21 C4, SLTAX22 C1, SLTAX23 C4, SLTAX24 C30, SLTAX25 C20, SLTAX26 C40, SLTAX27 C30, SLTAX28 C24, SLTAX29 C8, SLTAX34 C12, SLTAX65 C48, SLTAX99 C4",
    "SLTAXB.DBF": "SLTAXB01 C10, SLTAXB02 C1, SLTAXB03 C10, SLTAXB04 C20, SLTAXB05 C12, SLTAXB06 N11, SLTAXB07 N11, SLTAXB08 N11, SLTAXB09 C1, SLTAXB10 N11, SLTAXB11 C6",
    "SLECASH.DBF": "SLEC01 C10, SLEC02 C7, SLEC03 C4, SLEC04 C20, SLEC05 C9, SLEC06 N11, SLEC07 N11, SLEC08 N11, SLEC09 N11, SLEC10 C8, SLEC11 C9, SLEC12 C10, SLEC13 C20, SLEC14 C10, SLEC15 C30, SLEC16 C1, SLEC17 C20, SLEC18 C10, SLEC21 C10, SLEC22 C9, SLEC23 C20, SLEC24 C14, SLEC65 C70, SLEC99 C4",
    "POSTCODE.DBF": "ZIPCODE C7, SIDO C4, GUGUN C17, DONG C52, BUNJI C17, DDD C3, ETC C70",
    "ZIPCODE.DBF": "ZIPCODE C7, SIDO C14, GUGUN C18, DONG C8, DCODE C12, DNAME C22, DR C40, BNAME C12, DDD C3, ETC C70",
    "SLREL.DBF": "SLREL01 C11, SLREL02 C10, SLREL03 C22, SLREL04 C22, SLREL05 C14, SLREL06 C14, SLREL07 C14, SLREL12 C14, SLREL22 C40, SLREL23 C40, SLREL24 C30, SLREL25 C14, SLREL26 C14, SLREL27 C14, SLREL29 C14, SLREL32 C40, SLREL33 C40, SLREL34 C14, SLREL36 C14",
    "SLMODEL.DBF": "SLMODEL01 C22, SLMODEL02 C22, SLMODEL03 C10, SLMODEL04 C44, SLMODEL05 C22, SLMODEL06 C22, SLMODEL07 C10, SLMODEL08 C40, SLMODEL09 C22, SLMODEL66 C170",
    "SLFRONT.DBF": "SLFRONT01 C10, SLFRONT02 C5, SLFRONT03 C10, SLFRONT04 C30, SLFRONT05 C14, SLFRONT06 C40, SLFRONT07 C10, SLFRONT08 C5, SLFRONT09 C10, SLFRONT10 C10, SLFRONT11 C40, SLFRONT12 C14, SLFRONT13 C40, SLFRONT14 C40, SLFRONT15 C40, SLFRONT16 C40, SLFRONT65 C99, SLFRONT77 C4, SLFRONT88 M, SLFRONT99 C4",
    "SLDOC.DBF": "SLDOC01 C11, SLDOC02 N1, " + ", ".join(
        "SLDOC%d1 C20, SLDOC%d2 C1" % (i, i) for i in range(1, 10)),
    "SLCIDT.DBF": "CIDDATE C10, CIDTIME C5, CIDTELE C14, CIDSERI C10, CIDNAME C30, CIDADDR C91, CIDMODE C1, "
                  "CIDLINE C14, CIDDATA C18, CIDMEMO M, CIDBUFF C1, CIDSTAT C1, CIDSNUM C23",
    "SLCID.DBF": "CIDDATE C10, CIDTIME C5, CIDTELE C14, CIDSERI C10, CIDNAME C30, CIDADDR C91, CIDMODE C1, "
                 "CIDLINE C14, CIDDATA C18, CIDMEMO C1, CIDBUFF C1, CIDSTAT C1, CIDSNUM C23",
}

PROVINCE = ("SIDO C1, GUGUN C1, DONG C1, RI C1, SAN C1, SUB C1, GBON C1, GBU C1, DNAME C1, KBON C1, KBU C1, "
            "KNAME C1, ZIPCODE C1, ETC C1")
ADDRESS_TABLES = {
    "ZIPCODE.DBF": DATA_TABLES["ZIPCODE.DBF"],
    "POSTCODE.DBF": DATA_TABLES["POSTCODE.DBF"],
}
for code in ("SW", "BS", "DG", "IC", "KJ", "DJ", "US", "GG", "KW", "CB", "CN", "JB", "JN", "KB", "KN", "JJ"):
    ADDRESS_TABLES["ZIP%s.DBF" % code] = PROVINCE
del DATA_TABLES["ZIPCODE.DBF"]  # the road-name data lies in the program folder only

# Tables whose memo file the system check keeps.
WITH_MEMO = {"ASDOC.DBF", "SLC.DBF", "SLCIDT.DBF", "SLFRONT.DBF", "SLLST.DBF", "SLM.DBF", "SLMAIL.DBF", "SLSMS.DBF"}


def parse(spec):
    out = []
    for item in spec.split(", "):
        name, kind = item.split(" ")
        out.append((name, kind[0], int(kind[1:] or 0)))
    return out


def check_table(folder, name, spec, problems):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        problems.append("%s: missing" % path)
        return
    try:
        table = dbfread.DBF(path, encoding="cp949", load=False, ignore_missing_memofile=True)
        fields = [(f.name, f.type, f.length) for f in table.fields]
        list(table)  # every record reads
    except Exception as e:  # noqa: BLE001 - report whatever the reader says
        problems.append("%s: %s" % (name, e))
        return
    names = [f[0] for f in fields]
    last = -1
    for want, kind, width in parse(spec):
        if want not in names:
            problems.append("%s: no field %s" % (name, want))
            continue
        at = names.index(want)
        _, got_kind, got_width = fields[at]
        if at < last:
            problems.append("%s: %s out of order" % (name, want))
        last = at
        if got_kind != kind:
            problems.append("%s: %s is %s, not %s" % (name, want, got_kind, kind))
        elif kind != "M" and got_width < width:
            problems.append("%s: %s is %d wide, not %d" % (name, want, got_width, width))
    memo = os.path.splitext(path)[0] + ".SMT"
    if name in WITH_MEMO and not os.path.exists(memo):
        problems.append("%s: no memo file" % name)


def main():
    kit, kit_folder = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as program:
        env = dict(os.environ, ORVANE_KIT_DIR=kit_folder)
        subprocess.run([kit, program], check=True, env=env, stdout=subprocess.DEVNULL)
        problems = []
        for name, spec in sorted(DATA_TABLES.items()):
            check_table(os.path.join(program, "DATA"), name, spec, problems)
        for name, spec in sorted(ADDRESS_TABLES.items()):
            check_table(os.path.join(program, "ZIPCODE"), name, spec, problems)
        for p in problems:
            print(p)
        print("%d tables read, %d problems" % (len(DATA_TABLES) + len(ADDRESS_TABLES), len(problems)))
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
