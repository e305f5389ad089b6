-- Referrals and medical certificates issued for an employee, one printed
-- document of one of seven types a row. Several referrals may take the same
-- journal entry.
CREATE TABLE dolgozo_beutalo (
  dolgozo_beutalo_kod serial PRIMARY KEY,
  dolgozo_beutalo_pkod integer NOT NULL REFERENCES partner (partner_kod),
  dolgozo_beutalo_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  dolgozo_beutalo_dkod integer NOT NULL REFERENCES dolgozo (dolgozo_kod),
  dolgozo_beutalo_akod integer REFERENCES dolgozo_alap (dolgozo_alap_kod),
  naploszam varchar(30),
  nyomtatvany varchar(2),
  nyomtatvanyszov varchar(80),
  kelthely varchar(60),
  datum_kelt date,
  beosztas varchar(150),
  alairas_nev varchar(45),
  b1_oka varchar(250),
  b2_indok varchar(150),
  b3_tipus varchar(40),
  b3_fokozat varchar(40),
  b3_csoport varchar(40),
  b3_rendelo_nev varchar(80),
  b3_rendelo_isz varchar(4),
  b3_rendelo_telepules varchar(60),
  b3_rendelo_cim varchar(80),
  b3_intezmenykod varchar(15),
  b3_rendelo_email varchar(255),
  b3_rendelo_megszolitas varchar(100),
  b3_rendelo_egyeb varchar(255),
  b4_tevekenyseg varchar(60),
  b4_oka varchar(250),
  b4_4ora varchar(10),
  b4_panasz varchar(250),
  b4_feladatok varchar(80),
  b4_olvas varchar(10),
  b4_beszelget varchar(10),
  b4_billtav varchar(10),
  b4_lcdtav varchar(10),
  b5_oka varchar(250),
  b5_szakrendeles varchar(40),
  b5_tipus varchar(20),
  b5_fizetes varchar(20),
  b6_tipus varchar(30),
  b6_igazolas varchar(20),
  b6_diagnozis varchar(80),
  b6_megjegyzes text,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10),
  group_name varchar(20)
);
-- The form lists one employee's referrals by date; moving an employee
-- rewrites the employee column.
CREATE INDEX dolgozo_beutalo_dkod_datum_idx ON dolgozo_beutalo (dolgozo_beutalo_dkod, datum_kelt);
-- An employer's referrals by date.
CREATE INDEX dolgozo_beutalo_pkod_datum_idx ON dolgozo_beutalo (dolgozo_beutalo_pkod, datum_kelt);
-- Deleting a journal entry looks for the referrals that name it.
CREATE INDEX dolgozo_beutalo_akod_idx ON dolgozo_beutalo (dolgozo_beutalo_akod);
