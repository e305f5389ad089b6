-- BNO-10 disease codes. The picker's tree has three levels, nested by code
-- prefix: two characters (the group of the three-character categories that
-- begin with them), three characters (a category) and four characters (a
-- subcategory, the entry that can be chosen). Ordering by code puts every
-- entry after its parent whatever order the rows were loaded in.
CREATE TABLE fixdata_bno (
  fixdata_bno_kod serial PRIMARY KEY,
  bno varchar(5),
  megnevezes varchar(250),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
CREATE INDEX fixdata_bno_bno_idx ON fixdata_bno (bno COLLATE "C");
-- A few groups of the official classification; the complete catalogue is
-- loaded by the practice (an update script in SQLUpdate).
INSERT INTO fixdata_bno (bno, megnevezes) VALUES
  ('A0', 'Bélfertőző betegségek (A00-A09)'),
  ('A00', 'Kolera'),
  ('A000', 'Vibrio cholerae 01, cholerae biotípus okozta kolera'),
  ('A001', 'Vibrio cholerae 01, eltor biotípus okozta kolera'),
  ('A009', 'Kolera, k.m.n.'),
  ('E1', 'Diabetes mellitus (E10-E14)'),
  ('E10', 'Inzulin-dependens diabetes mellitus'),
  ('E109', 'Inzulin-dependens diabetes mellitus szövődmény nélkül'),
  ('E11', 'Nem inzulin-dependens diabetes mellitus'),
  ('E119', 'Nem inzulin-dependens diabetes mellitus szövődmény nélkül'),
  ('F3', 'Hangulatzavarok [affektív zavarok] (F30-F39)'),
  ('F32', 'Depressziós epizód'),
  ('F320', 'Enyhe depressziós epizód'),
  ('F321', 'Középsúlyos depressziós epizód'),
  ('F322', 'Súlyos depressziós epizód pszichotikus tünetek nélkül'),
  ('H8', 'A belső fül betegségei (H80-H83)'),
  ('H83', 'A belső fül egyéb betegségei'),
  ('H833', 'A belső fül zaj okozta károsodása'),
  ('I2', 'Ischaemiás szívbetegségek (I20-I25)'),
  ('I20', 'Angina pectoris'),
  ('I200', 'Instabil angina'),
  ('I209', 'Angina pectoris, k.m.n.'),
  ('I21', 'Heveny szívizominfarktus'),
  ('I219', 'Heveny szívizominfarktus, k.m.n.'),
  ('J4', 'Idült alsó légúti betegségek (J40-J47)'),
  ('J45', 'Asthma'),
  ('J450', 'Túlnyomóan allergiás asthma'),
  ('J451', 'Nem allergiás asthma'),
  ('J458', 'Kevert asthma'),
  ('J459', 'Asthma, k.m.n.'),
  ('L2', 'Dermatitis és ekzema (L20-L30)'),
  ('L23', 'Allergiás kontakt dermatitis'),
  ('L230', 'Fémek okozta allergiás kontakt dermatitis'),
  ('L239', 'Allergiás kontakt dermatitis, nem meghatározott ok'),
  ('L24', 'Irritatív kontakt dermatitis'),
  ('L249', 'Irritatív kontakt dermatitis, nem meghatározott ok'),
  ('M5', 'Egyéb hátgerinc-betegségek (M50-M54)'),
  ('M54', 'Hátfájás'),
  ('M542', 'Nyaki fájdalom'),
  ('M545', 'Deréktáji fájdalom'),
  ('Z1', 'Vizsgálat céljából egészségügyi szolgáltatást igénybe vevő személyek (Z10-Z13)'),
  ('Z10', 'Meghatározott alpopulációk rutinszerű általános egészségügyi ellenőrzése'),
  ('Z100', 'Foglalkozás-egészségügyi vizsgálat');
