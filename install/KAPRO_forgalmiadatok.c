/*
 * Writes KAPRO_forgalmiadatok.xlsx, the workbook template the collected
 * examinations ("Vizsgálatok gyüjtése") are exported into: the eight column
 * headings in row 1 of the sheet "Munka1"; the export writes rows 2 and on.
 *
 *   cc -o /tmp/kapro KAPRO_forgalmiadatok.c $(pkg-config --cflags --libs xlsxwriter)
 *   /tmp/kapro KAPRO_forgalmiadatok.xlsx
 */
#include <xlsxwriter.h>

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "KAPRO_forgalmiadatok.xlsx";
    static const char* const headings[] = {"Partner",   "Dolgozó",          "Születési dátum", "TAJ",
                                           "Vizsgálat", "Vizsgálat dátuma", "Érvényes",        "Minősítése"};
    static const double widths[] = {30, 25, 15, 13, 25, 16, 12, 22};
    lxw_workbook* wb = workbook_new(path);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Munka1");
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_align(head, LXW_ALIGN_CENTER);
    format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
    format_set_bg_color(head, 0xD9E1F2);
    format_set_border(head, LXW_BORDER_THIN);
    for (int c = 0; c < 8; ++c) {
        worksheet_write_string(ws, 0, (lxw_col_t)c, headings[c], head);
        worksheet_set_column(ws, (lxw_col_t)c, (lxw_col_t)c, widths[c], NULL);
    }
    worksheet_freeze_panes(ws, 1, 0);
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
