-- Psychosocial examinations: the psychosocial risk assessment of one site of
-- an employer, optionally naming one employee. The employee's name stays in
-- dolgozonev when the employee is deleted. sorszam is the running number of
-- the examination within its employer and site.
CREATE TABLE kockazat_pszelemzes (
  kockazat_pszelemzes_kod serial PRIMARY KEY,
  kockazat_pszelemzes_pkod integer NOT NULL REFERENCES partner (partner_kod),
  kockazat_pszelemzes_tkod integer NOT NULL REFERENCES telephely (telephely_kod),
  kockazat_pszelemzes_dkod integer REFERENCES dolgozo (dolgozo_kod) ON DELETE SET NULL,
  sorszam integer,
  nev varchar(80),
  kelthely varchar(60),
  datum_kelt date,
  datum_ujvizsg date,
  vegezte varchar(40),
  beosztas varchar(40),
  vegeztemv varchar(40),
  beosztasmv varchar(40),
  dolgozonev varchar(60),
  munkakor varchar(40),
  letszam varchar(3),
  javaslat text,
  printdolgozo boolean DEFAULT false,
  printszoveg boolean DEFAULT false,
  jeloles boolean DEFAULT false,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
CREATE INDEX kockazat_pszelemzes_nev_idx ON kockazat_pszelemzes (kockazat_pszelemzes_pkod, kockazat_pszelemzes_tkod, nev);
CREATE INDEX kockazat_pszelemzes_tkod_idx ON kockazat_pszelemzes (kockazat_pszelemzes_tkod);
CREATE INDEX kockazat_pszelemzes_dkod_idx ON kockazat_pszelemzes (kockazat_pszelemzes_dkod);
