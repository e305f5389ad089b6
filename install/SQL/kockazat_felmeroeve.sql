-- Protective equipment of a surveyed technology: group headings (szulo true,
-- code "3.") and items ("3.01.") from the protective-equipment catalogue.
-- The code is compared byte by byte so that a heading sorts before its items.
CREATE TABLE kockazat_felmeroeve (
  kockazat_felmeroeve_kod serial PRIMARY KEY,
  kockazat_felmeroeve_tkod integer NOT NULL REFERENCES kockazat_felmero (kockazat_felmero_kod),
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
CREATE INDEX kockazat_felmeroeve_tkod_idx ON kockazat_felmeroeve (kockazat_felmeroeve_tkod, szuloszov, kockazat_felmeroeve_kod);
