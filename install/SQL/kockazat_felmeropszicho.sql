-- Psychological factors of a surveyed technology: group headings (szulo "1"),
-- sub-headings ("2") and factors ("0") from fixdata_pszichoalap.
CREATE TABLE kockazat_felmeropszicho (
  kockazat_felmeropszicho_kod serial PRIMARY KEY,
  kockazat_felmeropszicho_tkod integer NOT NULL REFERENCES kockazat_felmero (kockazat_felmero_kod),
  szuloszov varchar(10) COLLATE "C",
  nev varchar(250),
  szulo varchar(1),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
CREATE INDEX kockazat_felmeropszicho_tkod_idx ON kockazat_felmeropszicho (kockazat_felmeropszicho_tkod, szuloszov, kockazat_felmeropszicho_kod);
