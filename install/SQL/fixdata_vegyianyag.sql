-- Named chemicals with their identifiers, hazard symbols and phrases. Shared
-- by every employer. The key has a name of its own (vegyianyag_kod), its
-- sequence is fixdata_vegyianyag_vegyianyag_kod_seq.
CREATE TABLE fixdata_vegyianyag (
  vegyianyag_kod serial PRIMARY KEY,
  nev varchar(200),
  cas varchar(20),
  euszam varchar(20),
  veszely varchar(100),
  r_mondat varchar(250),
  s_mondat varchar(250),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  p_mondat varchar(250),
  h_mondat varchar(250),
  jellege varchar(30),
  halmazallapot varchar(30)
);
-- The list is ordered by name (or by key), a page at a time.
CREATE INDEX fixdata_vegyianyag_nev_idx ON fixdata_vegyianyag (nev, vegyianyag_kod);
-- Common substances with their harmonised classification (hazard statements
-- and pictograms). Precautionary statements and the withdrawn R and S phrases
-- depend on the supplier's data sheet and are left for the practice to fill.
INSERT INTO fixdata_vegyianyag (nev, cas, euszam, veszely, h_mondat, jellege, halmazallapot) VALUES
  ('Aceton', '67-64-1', '200-662-2', 'GHS02, GHS07, ', 'H225, H319, H336', 'gyúlékony', 'folyadék'),
  ('Etanol', '64-17-5', '200-578-6', 'GHS02, ', 'H225', 'gyúlékony', 'folyadék'),
  ('Metanol', '67-56-1', '200-659-6', 'GHS02, GHS06, GHS08, ', 'H225, H301, H311, H331, H370', 'mérgező', 'folyadék'),
  ('Propán-2-ol (izopropil-alkohol)', '67-63-0', '200-661-7', 'GHS02, GHS07, ', 'H225, H319, H336', 'gyúlékony', 'folyadék'),
  ('Etil-acetát', '141-78-6', '205-500-4', 'GHS02, GHS07, ', 'H225, H319, H336, EUH066', 'gyúlékony', 'folyadék'),
  ('Toluol', '108-88-3', '203-625-9', 'GHS02, GHS07, GHS08, ', 'H225, H304, H315, H336, H361d, H373', 'gyúlékony', 'folyadék'),
  ('Xilol (izomerek keveréke)', '1330-20-7', '215-535-7', 'GHS02, GHS07, ', 'H226, H312, H315, H332', 'gyúlékony', 'folyadék'),
  ('n-Hexán', '110-54-3', '203-777-6', 'GHS02, GHS07, GHS08, GHS09, ', 'H225, H304, H315, H336, H361f, H373, H411', 'gyúlékony', 'folyadék'),
  ('Benzol', '71-43-2', '200-753-7', 'GHS02, GHS07, GHS08, ', 'H225, H304, H315, H319, H340, H350, H372', 'rákkeltő', 'folyadék'),
  ('Formaldehid', '50-00-0', '200-001-8', 'GHS05, GHS06, GHS08, ', 'H301, H311, H314, H317, H331, H341, H350', 'rákkeltő', 'folyadék'),
  ('Nátrium-hidroxid', '1310-73-2', '215-185-5', 'GHS05, ', 'H314', 'maró', 'szilárd'),
  ('Kénsav', '7664-93-9', '231-639-5', 'GHS05, ', 'H314', 'maró', 'folyadék'),
  ('Sósav (hidrogén-klorid vizes oldata)', '7647-01-0', '231-595-7', 'GHS05, GHS07, ', 'H314, H335', 'maró', 'folyadék'),
  ('Salétromsav', '7697-37-2', '231-714-2', 'GHS03, GHS05, ', 'H272, H314', 'maró', 'folyadék'),
  ('Ammónia vizes oldata', '1336-21-6', '215-647-6', 'GHS05, GHS09, ', 'H314, H400', 'maró', 'folyadék'),
  ('Nátrium-hipoklorit oldat', '7681-52-9', '231-668-3', 'GHS05, GHS09, ', 'H314, H400, EUH031', 'maró', 'folyadék'),
  ('Szén-monoxid', '630-08-0', '211-128-3', 'GHS02, GHS06, GHS08, ', 'H220, H331, H360D, H372', 'mérgező', 'gáz'),
  ('Higany', '7439-97-6', '231-106-7', 'GHS06, GHS08, GHS09, ', 'H330, H360D, H372, H410', 'mérgező', 'folyadék');
