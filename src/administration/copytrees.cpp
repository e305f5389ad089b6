/*
 * Holds the tables that describe how old data is copied into the new database: which old table
 * feeds which new one, through which field-map file and with which keys. Two trees cover the
 * records that hang below an employee and below a survey, where a parent row hands its key to its
 * children by a letter; a flat list covers the tables copied on their own. Nothing is copied here.
 * The tables are built once and never change, so the lookup and flattening functions can hand out
 * plain pointers into them.
 */
#include "administration/copytrees.h"

namespace administration {

// One entry per copier: order, new table, old table, the old query's link
// fields with the key letters they are compared with (in the old query's
// parameter order), the field-map file, the columns the program sets, the old
// key field and letter handed to the children, the caption, the log line, the
// children.

const QVector<CopierSpec>& employeeTree()
{
    // Each top-level entry finds its old rows by the letters P, T and D, which are therefore
    // needed before any copier starts. An entry with children adds one letter from its own old key
    // field: A from alap_kod in 2, O in 2.2, H in 2.5, E in 7, L in 9 and Y in 14. For one old
    // dolgozoalap row, A takes its alap_kod, and entry 2.1 then reads the dolgozoorvalk rows whose
    // doa_akod equals it. Entries without children have the letter 0.
    static const QVector<CopierSpec> tree = {
        {QStringLiteral("1"), QStringLiteral("dolgozo_feor"), QStringLiteral("dolgozofeor"),
         {{QStringLiteral("dolgozofeor_pkod"), 'P'}, {QStringLiteral("dolgozofeor_tkod"), 'T'}, {QStringLiteral("dolgozofeor_dkod"), 'D'}},
         QStringLiteral("dolgozo_feor.imp"),
         {{QStringLiteral("dolgozo_feor_dkod"), 'D'}},
         QString(), 0,
         QStringLiteral("Dolgozók Feor másolása"),
         QStringLiteral(" Doglozók Feor másolása - Rendben"),
         {}},
        {QStringLiteral("2"), QStringLiteral("dolgozo_alap"), QStringLiteral("dolgozoalap"),
         {{QStringLiteral("alap_pkod"), 'P'}, {QStringLiteral("alap_tkod"), 'T'}, {QStringLiteral("alap_dkod"), 'D'}},
         QStringLiteral("dolgozo_alap.imp"),
         {{QStringLiteral("dolgozo_alap_dkod"), 'D'}, {QStringLiteral("dolgozo_alap_pkod"), 'P'}, {QStringLiteral("dolgozo_alap_tkod"), 'T'}},
         QStringLiteral("alap_kod"), 'A',
         QStringLiteral("Dolgozó Alapstátuszainak másolása"),
         QStringLiteral(" Doglozó Alapstátuszainak másolása - Rendben"),
         {
            {QStringLiteral("2.1"), QStringLiteral("dolgozo_orvalk"), QStringLiteral("dolgozoorvalk"),
             {{QStringLiteral("doa_dkod"), 'D'}, {QStringLiteral("doa_pkod"), 'P'}, {QStringLiteral("doa_tkod"), 'T'}, {QStringLiteral("doa_akod"), 'A'}},
             QStringLiteral("dolgozo_orvalk.imp"),
             {{QStringLiteral("dolgozo_orvalk_dkod"), 'D'}, {QStringLiteral("dolgozo_orvalk_pkod"), 'P'}, {QStringLiteral("dolgozo_orvalk_tkod"), 'T'}, {QStringLiteral("dolgozo_orvalk_akod"), 'A'}},
             QString(), 0,
             QStringLiteral("Orvosi alkalmassági vizsgálat másolása"),
             QStringLiteral(" Orvosi alkalmassági vizsgálat másolása - Rendben"),
             {}},
            {QStringLiteral("2.2"), QStringLiteral("dolgozo_oltas"), QStringLiteral("dolgozoOltas"),
             {{QStringLiteral("oltas_dkod"), 'D'}, {QStringLiteral("oltas_pkod"), 'P'}, {QStringLiteral("oltas_tkod"), 'T'}, {QStringLiteral("oltas_akod"), 'A'}},
             QStringLiteral("dolgozo_oltas.imp"),
             {{QStringLiteral("dolgozo_oltas_dkod"), 'D'}, {QStringLiteral("dolgozo_oltas_pkod"), 'P'}, {QStringLiteral("dolgozo_oltas_tkod"), 'T'}, {QStringLiteral("dolgozo_oltas_akod"), 'A'}},
             QStringLiteral("oltas_kod"), 'O',
             QStringLiteral("Oltási adatok másolása"),
             QStringLiteral(" Oltási adatok másolása - Rendben"),
             {
                {QStringLiteral("2.2.1"), QStringLiteral("dolgozo_oltas_ny"), QStringLiteral("DolgozoOltasNy"),
                 {{QStringLiteral("oltas_n_dkod"), 'D'}, {QStringLiteral("oltas_n_pkod"), 'P'}, {QStringLiteral("oltas_n_tkod"), 'T'}, {QStringLiteral("oltas_n_okod"), 'O'}},
                 QStringLiteral("dolgozo_oltas_ny.imp"),
                 {{QStringLiteral("dolgozo_oltas_ny_dkod"), 'D'}, {QStringLiteral("dolgozo_oltas_ny_pkod"), 'P'}, {QStringLiteral("dolgozo_oltas_ny_tkod"), 'T'}, {QStringLiteral("dolgozo_oltas_ny_okod"), 'O'}, {QStringLiteral("dolgozo_oltas_ny_akod"), 'A'}},
                 QString(), 0,
                 QStringLiteral("Oltási nyilatkozat másolása"),
                 QStringLiteral(" Oltási nyilatkozat másolása - Rendben"),
                 {}}
             }},
            {QStringLiteral("2.3"), QStringLiteral("dolgozo_foglalkoz"), QStringLiteral("dolgozofoglalkozas"),
             {{QStringLiteral("fogl_dkod"), 'D'}, {QStringLiteral("fogl_pkod"), 'P'}, {QStringLiteral("fogl_tkod"), 'T'}, {QStringLiteral("fogl_akod"), 'A'}},
             QStringLiteral("dolgozo_foglalkoz.imp"),
             {{QStringLiteral("dolgozo_foglalkoz_dkod"), 'D'}, {QStringLiteral("dolgozo_foglalkoz_pkod"), 'P'}, {QStringLiteral("dolgozo_foglalkoz_tkod"), 'T'}, {QStringLiteral("dolgozo_foglalkoz_akod"), 'A'}},
             QString(), 0,
             QStringLiteral("Dolgozó Foglalkoztathatóság másolása"),
             QStringLiteral(" Dolgozó Foglalkoztathatóság másolása - Rendben"),
             {}},
            {QStringLiteral("2.4"), QStringLiteral("dolgozo_gepalk"), QStringLiteral("dolgozogepalk"),
             {{QStringLiteral("dga_dkod"), 'D'}, {QStringLiteral("dga_pkod"), 'P'}, {QStringLiteral("dga_tkod"), 'T'}, {QStringLiteral("dga_akod"), 'A'}},
             QStringLiteral("dolgozo_gepalk.imp"),
             {{QStringLiteral("dolgozo_gepalk_dkod"), 'D'}, {QStringLiteral("dolgozo_gepalk_pkod"), 'P'}, {QStringLiteral("dolgozo_gepalk_tkod"), 'T'}, {QStringLiteral("dolgozo_gepalk_akod"), 'A'}},
             QString(), 0,
             QStringLiteral("Gépjármű alkalmassági vizsgálat másolása"),
             QStringLiteral(" Gépjármű alkalmassági vizsgálat másolása - Rendben"),
             {}},
            {QStringLiteral("2.5"), QStringLiteral("dolgozo_hajos"), QStringLiteral("dolgozohajos"),
             {{QStringLiteral("hajo_dkod"), 'D'}, {QStringLiteral("hajo_pkod"), 'P'}, {QStringLiteral("hajo_tkod"), 'T'}, {QStringLiteral("hajo_akod"), 'A'}},
             QStringLiteral("dolgozo_hajos.imp"),
             {{QStringLiteral("dolgozo_hajos_dkod"), 'D'}, {QStringLiteral("dolgozo_hajos_pkod"), 'P'}, {QStringLiteral("dolgozo_hajos_tkod"), 'T'}, {QStringLiteral("dolgozo_hajos_akod"), 'A'}},
             QStringLiteral("hajo_kod"), 'H',
             QStringLiteral("Hajós alkalmassági vizsgálat másolása"),
             QStringLiteral(" Hajós alkalmassági vizsgálat másolása - Rendben"),
             {
                {QStringLiteral("2.5.1"), QStringLiteral("dolgozo_hajos_ny"), QStringLiteral("DolgozoHajosNy"),
                 {{QStringLiteral("hajo_n_dkod"), 'D'}, {QStringLiteral("hajo_n_pkod"), 'P'}, {QStringLiteral("hajo_n_tkod"), 'T'}, {QStringLiteral("hajo_n_hkod"), 'H'}},
                 QStringLiteral("dolgozo_hajos_ny.imp"),
                 {{QStringLiteral("dolgozo_hajos_ny_dkod"), 'D'}, {QStringLiteral("dolgozo_hajos_ny_pkod"), 'P'}, {QStringLiteral("dolgozo_hajos_ny_tkod"), 'T'}, {QStringLiteral("dolgozo_hajos_ny_hkod"), 'H'}, {QStringLiteral("dolgozo_hajos_ny_akod"), 'A'}},
                 QString(), 0,
                 QStringLiteral("Hajós alkalmassági nyilatkozat másolása"),
                 QStringLiteral(" Hajós alkalmassági nyilatkozat másolása - Rendben"),
                 {}}
             }},
            {QStringLiteral("2.6"), QStringLiteral("dolgozo_lofalk"), QStringLiteral("dolgozolofalk"),
             {{QStringLiteral("dla_dkod"), 'D'}, {QStringLiteral("dla_pkod"), 'P'}, {QStringLiteral("dla_tkod"), 'T'}, {QStringLiteral("dla_akod"), 'A'}},
             QStringLiteral("dolgozo_lofalk.imp"),
             {{QStringLiteral("dolgozo_lofalk_dkod"), 'D'}, {QStringLiteral("dolgozo_lofalk_pkod"), 'P'}, {QStringLiteral("dolgozo_lofalk_tkod"), 'T'}, {QStringLiteral("dolgozo_lofalk_akod"), 'A'}},
             QString(), 0,
             QStringLiteral("Lőfegyver alkalmassági vizsgálat másolása"),
             QStringLiteral(" Lőfegyver alkalmassági vizsgálat másolása - Rendben"),
             {}}
         }},
        {QStringLiteral("3"), QStringLiteral("dolgozo_allergia"), QStringLiteral("dolgozoallergia"),
         {{QStringLiteral("dallergia_pkod"), 'P'}, {QStringLiteral("dallergia_tkod"), 'T'}, {QStringLiteral("dallergia_dkod"), 'D'}},
         QStringLiteral("dolgozo_allergia.imp"),
         {{QStringLiteral("dolgozo_allergia_dkod"), 'D'}, {QStringLiteral("dolgozo_allergia_pkod"), 'P'}, {QStringLiteral("dolgozo_allergia_tkod"), 'T'}},
         QString(), 0,
         QStringLiteral("Dolgozó Allergia másolása"),
         QStringLiteral(" Doglozó Allergia másolása - Rendben"),
         {}},
        {QStringLiteral("4"), QStringLiteral("dolgozo_audio"), QStringLiteral("dolgozoaudio"),
         {{QStringLiteral("daudio_pkod"), 'P'}, {QStringLiteral("daudio_tkod"), 'T'}, {QStringLiteral("daudio_dkod"), 'D'}},
         QStringLiteral("dolgozo_audio.imp"),
         {{QStringLiteral("dolgozo_audio_dkod"), 'D'}, {QStringLiteral("dolgozo_audio_pkod"), 'P'}, {QStringLiteral("dolgozo_audio_tkod"), 'T'}},
         QString(), 0,
         QStringLiteral("Dolgozó Audió másolása"),
         QStringLiteral(" Doglozó Audió másolása - Rendben"),
         {}},
        {QStringLiteral("5"), QStringLiteral("dolgozo_csalad"), QStringLiteral("dolgozocsalad"),
         {{QStringLiteral("dcsalad_pkod"), 'P'}, {QStringLiteral("dcsalad_tkod"), 'T'}, {QStringLiteral("dcsalad_dkod"), 'D'}},
         QStringLiteral("dolgozo_csalad.imp"),
         {{QStringLiteral("dolgozo_csalad_dkod"), 'D'}, {QStringLiteral("dolgozo_csalad_pkod"), 'P'}, {QStringLiteral("dolgozo_csalad_tkod"), 'T'}},
         QString(), 0,
         QStringLiteral("Dolgozó Családi adatok másolása"),
         QStringLiteral(" Doglozó Családi adatok másolása - Rendben"),
         {}},
        {QStringLiteral("6"), QStringLiteral("dolgozo_ellatas"), QStringLiteral("dolgozoellatas"),
         {{QStringLiteral("dellatas_pkod"), 'P'}, {QStringLiteral("dellatas_tkod"), 'T'}, {QStringLiteral("dellatas_dkod"), 'D'}},
         QStringLiteral("dolgozo_ellatas.imp"),
         {{QStringLiteral("dolgozo_ellatas_dkod"), 'D'}, {QStringLiteral("dolgozo_ellatas_pkod"), 'P'}, {QStringLiteral("dolgozo_ellatas_tkod"), 'T'}},
         QString(), 0,
         QStringLiteral("Dolgozó Ellátási adatok másolása"),
         QString(),
         {}},
        {QStringLiteral("7"), QStringLiteral("dolgozo_exp"), QStringLiteral("dolgozoexpbejelento"),
         {{QStringLiteral("exp_pkod"), 'P'}, {QStringLiteral("exp_tkod"), 'T'}, {QStringLiteral("exp_dkod"), 'D'}},
         QStringLiteral("dolgozo_exp.imp"),
         {{QStringLiteral("dolgozo_exp_dkod"), 'D'}, {QStringLiteral("dolgozo_exp_pkod"), 'P'}, {QStringLiteral("dolgozo_exp_tkod"), 'T'}},
         QStringLiteral("exp_kod"), 'E',
         QStringLiteral("Dolgozó Elxpoziciós adatok másolása"),
         QStringLiteral(" Doglozó Elxpoziciós adatok másolása - Rendben"),
         {
            {QStringLiteral("7.1"), QStringLiteral("dolgozo_exp_bio"), QStringLiteral("DolgozoExpBejelentoBio"),
             {{QStringLiteral("exp_bio_dkod"), 'D'}, {QStringLiteral("exp_bio_pkod"), 'P'}, {QStringLiteral("exp_bio_tkod"), 'T'}, {QStringLiteral("exp_bio_ekod"), 'E'}},
             QStringLiteral("dolgozo_exp_bio.imp"),
             {{QStringLiteral("dolgozo_exp_bio_dkod"), 'D'}, {QStringLiteral("dolgozo_exp_bio_pkod"), 'P'}, {QStringLiteral("dolgozo_exp_bio_tkod"), 'T'}, {QStringLiteral("dolgozo_exp_bio_ekod"), 'E'}},
             QString(), 0,
             QStringLiteral("Dolgozó Expozició Biológiai veszély másolása"),
             QStringLiteral(" Dolgozó Expozició Biológiai veszély másolása - Rendben"),
             {}}
         }},
        {QStringLiteral("8"), QStringLiteral("dolgozo_gyogyszer"), QStringLiteral("dolgozogyogyszer"),
         {{QStringLiteral("dgyogyszer_pkod"), 'P'}, {QStringLiteral("dgyogyszer_tkod"), 'T'}, {QStringLiteral("dgyogyszer_dkod"), 'D'}},
         QStringLiteral("dolgozo_gyogyszer.imp"),
         {{QStringLiteral("dolgozo_gyogyszer_dkod"), 'D'}, {QStringLiteral("dolgozo_gyogyszer_pkod"), 'P'}, {QStringLiteral("dolgozo_gyogyszer_tkod"), 'T'}},
         QString(), 0,
         QString(),
         QString(),
         {}},
        {QStringLiteral("9"), QStringLiteral("dolgozo_labor"), QStringLiteral("dolgozolabor"),
         {{QStringLiteral("labor_pkod"), 'P'}, {QStringLiteral("labor_tkod"), 'T'}, {QStringLiteral("labor_dkod"), 'D'}},
         QStringLiteral("dolgozo_labor.imp"),
         {{QStringLiteral("dolgozo_labor_dkod"), 'D'}, {QStringLiteral("dolgozo_labor_pkod"), 'P'}, {QStringLiteral("dolgozo_labor_tkod"), 'T'}},
         QStringLiteral("labor_kod"), 'L',
         QStringLiteral("Dolgozó Labor adatok másolása"),
         QStringLiteral(" Doglozó Labor adatok másolása - Rendben"),
         {
            {QStringLiteral("9.1"), QStringLiteral("dolgozo_labor_ver"), QStringLiteral("Dolgozolaborver"),
             {{QStringLiteral("dkod"), 'D'}, {QStringLiteral("pkod"), 'P'}, {QStringLiteral("tkod"), 'T'}, {QStringLiteral("lkod"), 'L'}},
             QStringLiteral("dolgozo_labor_ver.imp"),
             {{QStringLiteral("dolgozo_labor_ver_dkod"), 'D'}, {QStringLiteral("dolgozo_labor_ver_pkod"), 'P'}, {QStringLiteral("dolgozo_labor_ver_tkod"), 'T'}, {QStringLiteral("dolgozo_labor_ver_lkod"), 'L'}},
             QString(), 0,
             QStringLiteral("Dolgozó Labor Vér adatok másolása"),
             QStringLiteral(" Dolgozó Labor Vér adatok másolása - Rendben"),
             {}},
            {QStringLiteral("9.2"), QStringLiteral("dolgozo_labor_vizelet"), QStringLiteral("Dolgozolaborvizelet"),
             {{QStringLiteral("dkod"), 'D'}, {QStringLiteral("pkod"), 'P'}, {QStringLiteral("tkod"), 'T'}, {QStringLiteral("lkod"), 'L'}},
             QStringLiteral("dolgozo_labor_vizelet.imp"),
             {{QStringLiteral("dolgozo_labor_vizelet_dkod"), 'D'}, {QStringLiteral("dolgozo_labor_vizelet_pkod"), 'P'}, {QStringLiteral("dolgozo_labor_vizelet_tkod"), 'T'}, {QStringLiteral("dolgozo_labor_vizelet_lkod"), 'L'}},
             QString(), 0,
             QStringLiteral("Dolgozó Labor Vízelet adatok másolása"),
             QStringLiteral(" Dolgozó Labor Vízelet adatok másolása - Rendben"),
             {}}
         }},
        {QStringLiteral("10"), QStringLiteral("dolgozo_mutet"), QStringLiteral("dolgozomutet"),
         {{QStringLiteral("dmutet_pkod"), 'P'}, {QStringLiteral("dmutet_tkod"), 'T'}, {QStringLiteral("dmutet_dkod"), 'D'}},
         QStringLiteral("dolgozo_mutet.imp"),
         {{QStringLiteral("dolgozo_mutet_dkod"), 'D'}, {QStringLiteral("dolgozo_mutet_pkod"), 'P'}, {QStringLiteral("dolgozo_mutet_tkod"), 'T'}},
         QString(), 0,
         QStringLiteral("Dolgozó Műtéti adatok másolása"),
         QStringLiteral(" Doglozó Műtéti adatok másolása - Rendben"),
         {}},
        {QStringLiteral("11"), QStringLiteral("dolgozo_panasz"), QStringLiteral("dolgozopanasz"),
         {{QStringLiteral("dpanasz_pkod"), 'P'}, {QStringLiteral("dpanasz_tkod"), 'T'}, {QStringLiteral("dpanasz_dkod"), 'D'}},
         QStringLiteral("dolgozo_panasz.imp"),
         {{QStringLiteral("dolgozo_panasz_dkod"), 'D'}, {QStringLiteral("dolgozo_panasz_pkod"), 'P'}, {QStringLiteral("dolgozo_panasz_tkod"), 'T'}},
         QString(), 0,
         QStringLiteral("Dolgozó Panaszainak másolása"),
         QStringLiteral(" Doglozó Panaszainak másolása - Rendben"),
         {}},
        {QStringLiteral("12"), QStringLiteral("dolgozo_spirometria"), QStringLiteral("dolgozospiro"),
         {{QStringLiteral("dspiro_pkod"), 'P'}, {QStringLiteral("dspiro_tkod"), 'T'}, {QStringLiteral("dspiro_dkod"), 'D'}},
         QStringLiteral("dolgozo_spiro.imp"),
         {{QStringLiteral("dolgozo_spirometria_dkod"), 'D'}, {QStringLiteral("dolgozo_spirometria_pkod"), 'P'}, {QStringLiteral("dolgozo_spirometria_tkod"), 'T'}},
         QString(), 0,
         QStringLiteral("Dolgozó Spirometirai viszgálatok másolása"),
         QStringLiteral(" Doglozó Spirometirai viszgálatok másolása - Rendben"),
         {}},
        {QStringLiteral("13"), QStringLiteral("egyeb_nyilatkozat"), QStringLiteral("eunyilatkozat"),
         {{QStringLiteral("euny_pkod"), 'P'}, {QStringLiteral("euny_tkod"), 'T'}, {QStringLiteral("euny_dkod"), 'D'}},
         QStringLiteral("egyeb_nyilatkozat.imp"),
         {{QStringLiteral("egyeb_nyilatkozat_dkod"), 'D'}, {QStringLiteral("egyeb_nyilatkozat_pkod"), 'P'}, {QStringLiteral("egyeb_nyilatkozat_tkod"), 'T'}},
         QString(), 0,
         QStringLiteral("Dolgozó Egészségügyi nyilatkozat másolása"),
         QStringLiteral(" Doglozó Egészségügyi nyilatkozat másolása - Rendben"),
         {}},
        {QStringLiteral("14"), QStringLiteral("kockazat_pszelemzes"), QStringLiteral("psztorzs"),
         {{QStringLiteral("psztorzs_pkod"), 'P'}, {QStringLiteral("psztorzs_tkod"), 'T'}, {QStringLiteral("psztorzs_dkod"), 'D'}},
         QStringLiteral("dolgozo_psztorzs.imp"),
         {{QStringLiteral("kockazat_pszelemzes_dkod"), 'D'}, {QStringLiteral("kockazat_pszelemzes_pkod"), 'P'}, {QStringLiteral("kockazat_pszelemzes_tkod"), 'T'}},
         QStringLiteral("psztorzs_kod"), 'Y',
         QStringLiteral("Dolgozó Pszichoszociális felmérő másolása"),
         QStringLiteral(" Dolgozó Pszichoszociális felmérő  másolása - Rendben"),
         {
            {QStringLiteral("14.1"), QStringLiteral("kockazat_pszelemzespont"), QStringLiteral("pszpont"),
             {{QStringLiteral("pszpont_tkod"), 'Y'}},
             QStringLiteral("dolgozo_pszpont.imp"),
             {{QStringLiteral("kockazat_pszelemzespont_tkod"), 'Y'}},
             QString(), 0,
             QStringLiteral("Dolgozó Pszichoszociális felmérőpontok másolása"),
             QStringLiteral(" Dolgozó Pszichoszociális felmérőpontok másolása - Rendben"),
             {}}
         }}
    };
    // Built at the first call and kept until the program ends, so references and pointers into the
    // tree stay valid. Letters reach further than one level: 2.2.1 is found by O from its parent
    // 2.2, yet also fills dolgozo_oltas_ny_akod from A, which comes from entry 2. A walk must
    // therefore keep the letters of all ancestors, not only the parent's. 2.5.1 does the same with
    // H and A.
    return tree;
}

// The same kind of tree as employeeTree, for the records that belong to a survey. Here the letter
// F has to be known from the start, and S4 with its child also needs P and T. S1, S2 and S3 use F
// alone, both to find the old rows and to fill the new column.
const QVector<CopierSpec>& surveyTree()
{
    // The ending of a column name does not tell its letter: kockazat_felmeroeve_tkod is filled
    // from F, not from T, and in the employee tree kockazat_pszelemzespont_tkod is filled from Y.
    // The fields compared and the columns set are separate lists and may differ: S4.1 finds its
    // old rows by B alone, the bio_kod of its parent, but also writes P and T into the new row.
    // When adding an entry, give each list its own letters rather than copying one from the other.
    static const QVector<CopierSpec> tree = {
        {QStringLiteral("S1"), QStringLiteral("kockazat_felmeroeve"), QStringLiteral("felmeroeve"),
         {{QStringLiteral("eve_fkod"), 'F'}},
         QStringLiteral("felmero_eve.imp"),
         {{QStringLiteral("kockazat_felmeroeve_tkod"), 'F'}},
         QString(), 0,
         QStringLiteral("Felmérők Egyénivédőeszközök másolása"),
         QStringLiteral(" Felmérők Egyénivédőeszközök másolása - Rendben"),
         {}},
        {QStringLiteral("S2"), QStringLiteral("kockazat_felmeropszicho"), QStringLiteral("felmeropszicho"),
         {{QStringLiteral("psz_fkod"), 'F'}},
         QStringLiteral("felmero_pszicho.imp"),
         {{QStringLiteral("kockazat_felmeropszicho_tkod"), 'F'}},
         QString(), 0,
         QStringLiteral("Felmérők Pszichológiai kockázat másolása"),
         QStringLiteral(" Felmérők Pszichológiai kockázat másolása - Rendben"),
         {}},
        {QStringLiteral("S3"), QStringLiteral("kockazat_felmerovegyi"), QStringLiteral("felmerovegyi"),
         {{QStringLiteral("fv_fkod"), 'F'}},
         QStringLiteral("felmero_vegyi.imp"),
         {{QStringLiteral("kockazat_felmerovegyi_tkod"), 'F'}},
         QString(), 0,
         QStringLiteral("Felmérők Vegyianyagok másolása"),
         QStringLiteral(" Felmérők Vegyianyagok másolása - Rendben"),
         {}},
        {QStringLiteral("S4"), QStringLiteral("biokockazat"), QStringLiteral("biologiai"),
         {{QStringLiteral("bio_pkod"), 'P'}, {QStringLiteral("bio_tkod"), 'T'}, {QStringLiteral("bio_felm_kod"), 'F'}},
         QStringLiteral("bio.imp"),
         {{QStringLiteral("biokockazat_pkod"), 'P'}, {QStringLiteral("biokockazat_tkod"), 'T'}, {QStringLiteral("biokockazat_felm_kod"), 'F'}},
         QStringLiteral("bio_kod"), 'B',
         QStringLiteral("Biológiai kockázat másolása"),
         QStringLiteral(" Biológiai kockázat másolása - Rendben"),
         {
            {QStringLiteral("S4.1"), QStringLiteral("biokockazat_pont"), QStringLiteral("biologiai_kockazat"),
             {{QStringLiteral("bm_bkod"), 'B'}},
             QStringLiteral("bio_pont.imp"),
             {{QStringLiteral("biokockazat_pont_pkod"), 'P'}, {QStringLiteral("biokockazat_pont_tkod"), 'T'}, {QStringLiteral("biokockazat_pont_bkod"), 'B'}},
             QString(), 0,
             QStringLiteral("Biológiai kockázatpontok másolása"),
             QStringLiteral(" Biológiai kockázatpontok másolása - Rendben"),
             {}}
         }}
    };
    // Only S4 has a child, so the tree is two levels deep. The numbers start with S, which keeps
    // them apart from those of the employee tree when entries of both are shown or logged
    // together.
    return tree;
}

// Tables copied whole rather than row by row below a parent. The choice says when an entry
// applies: seven are marked Always, the two psychosocial sample tables share PsySamples and so are
// selected by one and the same value, and streets, chemicals and clinics each have a value of
// their own. A new optional table needs either one of these values or a new one in the Choice
// enumeration.
const QVector<TopLevelCopy>& topLevelCopies()
{
    using C = TopLevelCopy::Choice;
    // The order puts a table ahead of those that depend on it: employers, then their sites, then
    // employees and surveys, and the sample records before their points. Keep this when adding an
    // entry. The closing list of key fields is given for employers, sites, employees and surveys
    // only; sites have two, ptelep_pkod and ptelep_kod, and where the list is left out it stays
    // empty. The field-map file is spelled out because it does not follow from the table name:
    // telephely uses partner_telep.imp.
    static const QVector<TopLevelCopy> copies = {
        {QStringLiteral("tulajdonos"), QStringLiteral("tulaj"), QStringLiteral("tulajdonos.imp"), C::Always,
         QStringLiteral("Tulajdonos adatainak másolása"), QStringLiteral("Tulajdonos adatainak másolása - Rendben")},
        {QStringLiteral("partner"), QStringLiteral("partner"), QStringLiteral("partner.imp"), C::Always,
         QStringLiteral("Partnerek másolása"), QStringLiteral("Partnerek másolása - Rendben"), {QStringLiteral("partner_kod")}},
        {QStringLiteral("telephely"), QStringLiteral("ptelep"), QStringLiteral("partner_telep.imp"), C::Always,
         QStringLiteral("Telephelyek másolása"), QStringLiteral("Telephelyek másolása - Rendben"),
         {QStringLiteral("ptelep_pkod"), QStringLiteral("ptelep_kod")}},
        {QStringLiteral("dolgozo"), QStringLiteral("dolgozo"), QStringLiteral("dolgozo.imp"), C::Always,
         QStringLiteral("Dolgozók másolása"), QStringLiteral("Dolgozók másolása - Rendben"), {QStringLiteral("dolgozo_kod")}},
        {QStringLiteral("kockazat_felmero"), QStringLiteral("felmero"), QStringLiteral("felmero.imp"), C::Always,
         QStringLiteral("Felmérők másolása"), QStringLiteral("Felmérők másolása - Rendben"), {QStringLiteral("felmero_kod")}},
        {QStringLiteral("kockazat_pszminta"), QStringLiteral("pszmintatorzs"), QStringLiteral("pszminta_torzs.imp"), C::PsySamples,
         QStringLiteral("Pszichoszociális Jegyzőkönyv minta törzs másolása"),
         QStringLiteral("Pszichoszociális Jegyzőkönyv minta törzs másolása - Rendben")},
        {QStringLiteral("kockazat_pszmintapont"), QStringLiteral("pszmintapont"), QStringLiteral("pszminta_pont.imp"), C::PsySamples,
         QStringLiteral("Pszichoszociális Jegyzőkönyv minta pont másolása"),
         QStringLiteral("Jegyzőkönyv minta pont másolása - Rendben")},
        {QStringLiteral("egyeb_szerzodes"), QStringLiteral("szerzodes"), QStringLiteral("egyeb_szerzodes.imp"), C::Always,
         QStringLiteral("Szerződések másolása"), QStringLiteral("Szerződések másolása - Rendben")},
        {QStringLiteral("naptar"), QStringLiteral("naptar"), QStringLiteral("naptar.imp"), C::Always,
         QStringLiteral("Naptár másolása"), QStringLiteral("Naptár másolása - Rendben")},
        {QStringLiteral("fixdata_utcanevek"), QStringLiteral("utcanevek"), QStringLiteral("fixdata_utcanevek.imp"), C::Streets,
         QStringLiteral("Utcanevek másolása"), QStringLiteral("Utcanevek másolása - Rendben")},
        {QStringLiteral("fixdata_vegyianyag"), QStringLiteral("vegyianyag"), QStringLiteral("fixdata_vegyianyag.imp"), C::Chemicals,
         QStringLiteral("Vegyianyagok másolása"), QStringLiteral("Vegyianyagok másolása - Rendben")},
        {QStringLiteral("fixdata_rendelok"), QStringLiteral("rendelok"), QStringLiteral("fixdata_rendelo.imp.imp"), C::Clinics,
         QStringLiteral("Rendelők másolása"), QStringLiteral("Rendelők másolása - Rendben")},
    };
    // The list is constant and lives until the program ends; topLevelCopy relies on this when it
    // returns the address of an entry.
    return copies;
}

// Looks an entry up by its table member and returns a pointer into the list of topLevelCopies,
// which the caller must not delete. The result is null for a name that is not there, so it has to
// be tested before use. Tables of the two trees are not found this way: "dolgozo" gives an entry,
// "dolgozo_alap" gives null, because it is described only in employeeTree.
const TopLevelCopy* topLevelCopy(const QString& table)
{
    // The comparison is exact and case-sensitive, so "Partner" does not find "partner". The first
    // match wins; the table names in the list are all different, so the order does not affect the
    // result. The loop variable must stay a reference: the address of a copy would be worthless
    // after the return.
    for (const TopLevelCopy& c : topLevelCopies())
        if (c.table == table)
            return &c;
    return nullptr;
}

// Walks the tree depth first and appends to the caller's vector, so one vector collects all levels
// and nothing already in it is lost. Each parent comes directly before its own descendants, and
// siblings keep their order. From employeeTree the start is 1, 2, 2.1, 2.2, 2.2.1, 2.3.
static void flattenInto(const QVector<CopierSpec>& tree, QVector<const CopierSpec*>& out)
{
    // The tree is taken by const reference, so looping over it does not make Qt detach and copy
    // the shared vector. With a copy, the addresses collected here would no longer point into the
    // caller's tree.
    for (const CopierSpec& c : tree) {
        // The parent is added before the recursion, which is what puts it ahead of its children.
        // Whoever works through the flat list in order thus meets an entry that supplies a letter
        // before the entries that use it.
        out.push_back(&c);
        // An entry without children passes an empty vector, the loop does not run and the
        // recursion ends. The deepest path in the tables above has three levels: 2, 2.2, 2.2.1.
        flattenInto(c.children, out);
    }
}

// Gives all levels of a tree as one list: 26 entries for employeeTree and 5 for surveyTree, the
// last of them S4.1. The pointers refer to the entries of the tree passed in, so that tree must
// outlive the result and stay unchanged. The two trees above meet this; a temporary vector would
// leave pointers to destroyed entries.
QVector<const CopierSpec*> flatten(const QVector<CopierSpec>& tree)
{
    QVector<const CopierSpec*> out;
    flattenInto(tree, out);
    // Only the list of pointers belongs to the caller; the entries stay with the tree. An empty
    // tree gives an empty list. The nesting is not carried over as such, but can still be read
    // from each entry's children or from its number.
    return out;
}

} // namespace administration
