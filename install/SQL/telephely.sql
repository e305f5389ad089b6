-- Sites of an employer; the one with the smallest key is the employer's seat.
CREATE TABLE telephely (
  telephely_kod serial PRIMARY KEY,
  telephely_pkod integer NOT NULL REFERENCES partner (partner_kod),
  nev varchar(80),
  isz varchar(4),
  telepules varchar(80),
  cim varchar(80),
  telefon varchar(15),
  fax varchar(15),
  kapcsolat varchar(80),
  feljegyzes text,
  megszunt boolean DEFAULT false,
  datum_megszunt date,
  statusz varchar(10),
  email varchar(100),
  ellenorzes boolean DEFAULT false,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The site list of an employer runs in key order (seat first).
CREATE INDEX telephely_pkod_idx ON telephely (telephely_pkod, telephely_kod);
