-- Employers. Key 999999999 is the patients' pseudo-employer, inserted with an
-- explicit key, so the key stays a plain serial that accepts given values.
CREATE TABLE partner (
  partner_kod serial PRIMARY KEY,
  nev varchar(80),
  isz varchar(4),
  telepules varchar(80),
  cim varchar(80),
  email varchar(100),
  telefon varchar(15),
  fax varchar(15),
  vezeto varchar(60),
  vezetomegsz varchar(60),
  ksh varchar(25),
  adoszam varchar(20),
  adoazonosito varchar(10),
  bankszamla varchar(50),
  szerzodeses boolean DEFAULT false,
  datum_szkezdete date,
  datum_szvege date,
  naplo boolean DEFAULT false,
  besorolas varchar(20),
  letszamkategoria varchar(1),
  teaor varchar(4),
  tevekenyseg varchar(80),
  munkavedelmis varchar(60),
  datum_nyilvantartas date,
  feljegyzes text,
  statusz varchar(10),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- Every employer list is ordered by name (then key, so that pages never
-- overlap) and searched by name prefix; a user who is not the administrator
-- lists only the employers of his own group.
CREATE INDEX partner_nev_idx ON partner (nev, partner_kod);
CREATE INDEX partner_group_nev_idx ON partner (group_name, nev, partner_kod);
