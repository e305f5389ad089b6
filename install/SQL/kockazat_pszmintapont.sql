-- Points of the psychosocial samples: a tree of dotted numbers ("3", "3.1",
-- "3.1.2", at most four levels). szulo holds the parent's ertek (empty for a
-- top-level point), sorszam the place among the parent's children,
-- sorszamszov and szuloszov the padded sort keys ("03.01.02.", "." for a
-- top-level parent), engedely "1" for a leaf. The texts of the numbers are
-- compared byte by byte so that a point sorts before its children.
-- Deleting a sample deletes its points.
CREATE TABLE kockazat_pszmintapont (
  kockazat_pszmintapont_kod serial PRIMARY KEY,
  kockazat_pszmintapont_tkod integer NOT NULL REFERENCES kockazat_pszminta (kockazat_pszminta_kod) ON DELETE CASCADE,
  szulo varchar(15) COLLATE "C",
  ertek varchar(15) COLLATE "C",
  melyseg smallint,
  sorszam smallint,
  sorszamszov varchar(40) COLLATE "C",
  szoveg varchar(255),
  engedely varchar(1),
  szuloszov varchar(30) COLLATE "C",
  masol boolean DEFAULT false,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
CREATE INDEX kockazat_pszmintapont_sorszamszov_idx ON kockazat_pszmintapont (kockazat_pszmintapont_tkod, sorszamszov);
CREATE INDEX kockazat_pszmintapont_szulo_idx ON kockazat_pszmintapont (kockazat_pszmintapont_tkod, szulo);
-- A built-in sample tree written for this system from common professional
-- practice on psychosocial risks at work (not an official questionnaire);
-- a practice edits it or adds its own samples in the program.
WITH minta AS (
  INSERT INTO kockazat_pszminta (nev, c_userid, c_date, c_time)
  VALUES ('Általános pszichoszociális felmérő', 'telepito', current_date, '0:00:00')
  RETURNING kockazat_pszminta_kod
), pontok (ertek, szoveg) AS (VALUES
  ('1', 'Munkatartalom és munkaterhelés'),
  ('1.1', 'A munka mennyisége rendszeresen meghaladja a munkaidőben elvégezhetőt.'),
  ('1.2', 'A munkavégzést szoros határidők, állandó időnyomás jellemzik.'),
  ('1.3', 'A munka egyhangú, rövid ciklusú, ismétlődő feladatokból áll.'),
  ('1.4', 'A munka hosszabb ideig megszakítás nélküli, fokozott figyelmet igényel.'),
  ('2', 'Munkaszervezés és munkaidő'),
  ('2.1', 'Munkaidő-beosztás'),
  ('2.1.1', 'A munkavállaló éjszakai vagy váltott műszakban dolgozik.'),
  ('2.1.2', 'A munkaidő-beosztás rövid időn belül, előzetes egyeztetés nélkül változik.'),
  ('2.2', 'A munkavállaló rendszeresen túlórázik, a pihenőidő gyakran elmarad.'),
  ('2.3', 'A feladatok, a hatáskörök és a felelősség nem egyértelműek.'),
  ('3', 'Munkahelyi kapcsolatok'),
  ('3.1', 'A munkatársak között gyakoriak a megoldatlan konfliktusok.'),
  ('3.2', 'A vezetői támogatás hiányos, a visszajelzés ritka.'),
  ('3.3', 'Előfordul megalázó bánásmód, zaklatás vagy kirekesztés.'),
  ('3.4', 'A munkavállaló ügyfelek részéről agresszióval, fenyegetéssel találkozik.'),
  ('4', 'Döntési lehetőség és fejlődés'),
  ('4.1', 'A munkavállalónak kevés beleszólása van a munka módjába és ütemébe.'),
  ('4.2', 'Képességeit, tudását a munkájában nem tudja kihasználni.'),
  ('4.3', 'A továbbképzés és az előrelépés lehetősége hiányzik.'),
  ('5', 'Foglalkoztatási biztonság, munka és magánélet'),
  ('5.1', 'A munkahely megtartása bizonytalan (átszervezés, határozott idejű szerződés).'),
  ('5.2', 'A munka és a magánélet összeegyeztetése nehéz.'),
  ('5.3', 'A javadalmazás nincs arányban a ráfordított erőfeszítéssel.')
), szamozott AS (
  SELECT ertek, szoveg,
         nullif(regexp_replace(ertek, '\.?[^.]*$', ''), '') AS szulo,
         array_length(string_to_array(ertek, '.'), 1) AS melyseg,
         (regexp_match(ertek, '([^.]*)$'))[1]::smallint AS sorszam
  FROM pontok
)
INSERT INTO kockazat_pszmintapont (kockazat_pszmintapont_tkod, szulo, ertek, melyseg, sorszam, sorszamszov, szoveg,
                                   engedely, szuloszov, masol, c_userid, c_date, c_time)
SELECT minta.kockazat_pszminta_kod, p.szulo, p.ertek, p.melyseg, p.sorszam,
       (SELECT string_agg(CASE WHEN length(r) = 1 THEN '0' || r ELSE r END || '.', '' ORDER BY i)
          FROM unnest(string_to_array(p.ertek, '.')) WITH ORDINALITY AS u (r, i)),
       p.szoveg,
       CASE WHEN EXISTS (SELECT 1 FROM szamozott c WHERE c.szulo = p.ertek) THEN '0' ELSE '1' END,
       coalesce((SELECT string_agg(CASE WHEN length(r) = 1 THEN '0' || r ELSE r END || '.', '' ORDER BY i)
                   FROM unnest(string_to_array(p.szulo, '.')) WITH ORDINALITY AS u (r, i)), '.'),
       false, 'telepito', current_date, '0:00:00'
FROM minta, szamozott p;
