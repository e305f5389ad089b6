-- Personal protective equipment, grouped: a heading row (szulo true, code
-- "3.") and numbered items under it ("3.01.", "3.02." ...). The code sorts as
-- text so that a heading comes before its items; it is compared byte by byte
-- (COLLATE "C") so that the order does not depend on the server's locale,
-- whose collation may skip the dots.
CREATE TABLE fixdata_egyenivedelem (
  fixdata_egyenivedelem_kod serial PRIMARY KEY,
  szuloszov varchar(10) COLLATE "C",
  nev varchar(250),
  szabvany varchar(50),
  szulo boolean DEFAULT false,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
-- The list is ordered by code; the code proposal reads the greatest code of a group.
CREATE INDEX fixdata_egyenivedelem_szuloszov_idx ON fixdata_egyenivedelem (szuloszov, fixdata_egyenivedelem_kod);
CREATE INDEX fixdata_egyenivedelem_nev_idx ON fixdata_egyenivedelem (nev);
-- The eight groups of the survey and common items with their European standards.
INSERT INTO fixdata_egyenivedelem (szuloszov, nev, szabvany, szulo) VALUES
  ('1.', 'Fejvédelem', NULL, true),
  ('1.01.', 'Ipari védősisak', 'MSZ EN 397', false),
  ('1.02.', 'Ütközés elleni sapka', 'MSZ EN 812', false),
  ('2.', 'Szem- és arcvédelem', NULL, true),
  ('2.01.', 'Védőszemüveg', 'MSZ EN 166', false),
  ('2.02.', 'Hegesztő szűrő', 'MSZ EN 169', false),
  ('2.03.', 'Hegesztő védőpajzs', 'MSZ EN 175', false),
  ('2.04.', 'Ultraibolya szűrő', 'MSZ EN 170', false),
  ('2.05.', 'Lézervédő szemüveg', 'MSZ EN 207', false),
  ('3.', 'Légzésvédelem', NULL, true),
  ('3.01.', 'Részecskeszűrő félálarc (FFP1, FFP2, FFP3)', 'MSZ EN 149', false),
  ('3.02.', 'Teljes álarc', 'MSZ EN 136', false),
  ('3.03.', 'Félálarc és negyedálarc', 'MSZ EN 140', false),
  ('3.04.', 'Részecskeszűrő', 'MSZ EN 143', false),
  ('3.05.', 'Gázszűrő és kombinált szűrő', 'MSZ EN 14387', false),
  ('4.', 'Hallásvédelem', NULL, true),
  ('4.01.', 'Fültok', 'MSZ EN 352-1', false),
  ('4.02.', 'Füldugó', 'MSZ EN 352-2', false),
  ('5.', 'Védőruházat', NULL, true),
  ('5.01.', 'Védőruházat, általános követelmények', 'MSZ EN ISO 13688', false),
  ('5.02.', 'Jól láthatóságot biztosító ruházat', 'MSZ EN ISO 20471', false),
  ('5.03.', 'Hegesztő védőruha', 'MSZ EN ISO 11611', false),
  ('5.04.', 'Hő és láng elleni védőruha', 'MSZ EN ISO 11612', false),
  ('5.05.', 'Antisztatikus védőruha', 'MSZ EN 1149-5', false),
  ('6.', 'Kézvédelem', NULL, true),
  ('6.01.', 'Mechanikai kockázatok elleni védőkesztyű', 'MSZ EN 388', false),
  ('6.02.', 'Vegyszerek elleni védőkesztyű', 'MSZ EN ISO 374-1', false),
  ('6.03.', 'Hő elleni védőkesztyű', 'MSZ EN 407', false),
  ('6.04.', 'Hideg elleni védőkesztyű', 'MSZ EN 511', false),
  ('6.05.', 'Hegesztőkesztyű', 'MSZ EN 12477', false),
  ('7.', 'Lábvédelem', NULL, true),
  ('7.01.', 'Biztonsági lábbeli', 'MSZ EN ISO 20345', false),
  ('7.02.', 'Védőlábbeli', 'MSZ EN ISO 20346', false),
  ('7.03.', 'Munkalábbeli', 'MSZ EN ISO 20347', false),
  ('8.', 'Leesés elleni eszközök', NULL, true),
  ('8.01.', 'Teljes testhevederzet', 'MSZ EN 361', false),
  ('8.02.', 'Kötélzet', 'MSZ EN 354', false),
  ('8.03.', 'Energiaelnyelő', 'MSZ EN 355', false),
  ('8.04.', 'Munkahelyzet-beállító öv', 'MSZ EN 358', false),
  ('8.05.', 'Visszahúzó zuhanásgátló', 'MSZ EN 360', false),
  ('8.06.', 'Kapcsolóelem (karabiner)', 'MSZ EN 362', false),
  ('8.07.', 'Kikötési eszköz', 'MSZ EN 795', false);
