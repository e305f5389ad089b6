-- Names of public spaces (streets, roads, squares) for the street picker.
-- The name is stored without its street type ("Kossuth Lajos"); the picker
-- appends "utca", "út", "tér"... when it hands the text to an address field.
CREATE TABLE fixdata_utcanevek (
  fixdata_utcanevek_kod serial PRIMARY KEY,
  nev varchar(60),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
-- The list is ordered by name and searched by name prefix.
CREATE INDEX fixdata_utcanevek_nev_idx ON fixdata_utcanevek (nev, fixdata_utcanevek_kod);
-- Names found in nearly every Hungarian settlement; a practice adds its own.
INSERT INTO fixdata_utcanevek (nev) VALUES
  ('Ady Endre'), ('Arany János'), ('Árpád'), ('Bajcsy-Zsilinszky'), ('Bartók Béla'),
  ('Béke'), ('Bem József'), ('Damjanich János'), ('Deák Ferenc'), ('Dózsa György'),
  ('Erkel Ferenc'), ('Fő'), ('Hunyadi János'), ('Iskola'), ('Jókai Mór'),
  ('Kölcsey Ferenc'), ('Kossuth Lajos'), ('Liszt Ferenc'), ('Munkácsy Mihály'),
  ('Petőfi Sándor'), ('Rákóczi Ferenc'), ('Szabadság'), ('Széchenyi István'),
  ('Szent István'), ('Táncsics Mihály'), ('Templom'), ('Vasút'), ('Vörösmarty Mihály'),
  ('Zrínyi Miklós');
