-- Contact persons of an employer. The employer delete removes them itself
-- before the employer row, so the reference does not cascade.
CREATE TABLE partner_kapcsolat (
  partner_kapcsolat_kod serial PRIMARY KEY,
  partner_kapcsolat_pkod integer NOT NULL REFERENCES partner (partner_kod),
  nev varchar(80),
  beosztas varchar(60),
  isz varchar(4),
  telepules varchar(60),
  cim varchar(80),
  telefon varchar(80),
  fax varchar(80),
  email varchar(60),
  megjegyzes text,
  kfelelos boolean DEFAULT false,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
CREATE INDEX partner_kapcsolat_pkod_idx ON partner_kapcsolat (partner_kapcsolat_pkod, nev);
