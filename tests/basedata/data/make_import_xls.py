# Writes the .xls workbooks of the employee import: the test fixtures beside
# this script (the same cases the import test writes as .xlsx) and the sample
# workbook install/dolgozok_adatai.xls. Run with python3-xlwt:
#   /usr/bin/python3 make_import_xls.py
import datetime
import os
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
TITLES = ["Dolgozó neve", "Születési neve", "Anyja neve", "Születési hely", "Születési idő", "ISZ",
          "Település", "Cím", "Telefon", "TAJ szám", "Adóazonosító jel"]
DATE = xlwt.easyxf(num_format_str="yyyy.mm.dd.")


def write(path, rows):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Munka1")
    for c, t in enumerate(TITLES):
        sheet.write(0, c, t)
    for r, row in rows.items():
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, datetime.date):
                sheet.write(r, c, v, DATE)
            else:
                sheet.write(r, c, v)
    book.save(path)


def blank(**cols):
    row = [None] * 11
    for k, v in cols.items():
        row["ABCDEFGHIJK".index(k)] = v
    return row


# Rows by 0-based index (row 1 is the workbook's row 2).
CASES = {
    "plain": {
        1: ["Kiss Anna", "Nagy Anna", "Kovács Éva", "Szeged", datetime.date(1980, 5, 17), "6720", "Szeged",
            "Fő u. 1.", "(62)123-45-67", "123-456-789", "8123456789"],
        2: blank(A="Nagy Béla", G="Pécs"),
    },
    "a2_empty": {1: blank(B="Születési"), 2: blank(A="Kiss Anna")},
    "gap": {1: blank(A="Egy"), 2: blank(A="Kettő"), 4: blank(A="Négy")},
    "dates": {1: blank(A="Egy", E=datetime.date(1975, 1, 2)), 2: blank(A="Kettő", E="1976.03.04.")},
    "bad_date": {1: blank(A="Egy", E="1976.03.04."), 2: blank(A="Kettő", E="tegnap")},
    "long_name": {1: blank(A="A" * 60, H="C" * 90)},
    "numbers": {1: blank(A="Egy", F=6720, J=12345678), 2: blank(A="Kettő", J=123456789, K=8123456789)},
}

for name, rows in CASES.items():
    write(os.path.join(HERE, "import_%s.xls" % name), rows)

write(os.path.join(HERE, "..", "..", "..", "install", "dolgozok_adatai.xls"), {
    1: ["Minta Péter", "", "Kovács Mária", "Budapest", datetime.date(1975, 3, 12), "1011", "Budapest",
        "Fő utca 1.", "(1)234-56-78", "123-456-789", "8123456789"],
    2: ["Példa Anna", "Példa Anna", "Szabó Ilona", "Szeged", datetime.date(1988, 11, 2), "6720", "Szeged",
        "Kárász utca 5.", "(62)123-45-67", "", ""],
})
