-- Personal diary entries. naptar_userkod is deliberately not a foreign key to
-- zelvo_user: a user's diary must not stand in the way of deleting the user.
CREATE TABLE naptar (
  naptar_kod serial PRIMARY KEY,
  naptar_userkod integer NOT NULL,
  datum_kelt date,
  targy varchar(80),
  tipus varchar(30),
  ido_ora varchar(2),
  ido_perc varchar(2),
  partner_pkod integer REFERENCES partner (partner_kod),
  partner_nev varchar(80),
  jelzes boolean DEFAULT false,
  megjegyzes text,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The day list and the month's bold days ask by user and day.
CREATE INDEX naptar_userkod_datum_idx ON naptar (naptar_userkod, datum_kelt);
CREATE INDEX naptar_partner_pkod_idx ON naptar (partner_pkod);
