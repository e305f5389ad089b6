-- The occupational-health service contract of an employer: one row per
-- employer (the unique index keeps it so also when two workstations open
-- the contract at once).
CREATE TABLE egyeb_szerzodes (
  egyeb_szerzodes_kod serial PRIMARY KEY,
  egyeb_szerzodes_pkod integer REFERENCES partner (partner_kod),
  datum_kelt date,
  kelthely varchar(80),
  birosag varchar(80),
  datum_hataly date,
  fizetes varchar(20),
  fizetesido varchar(20),
  letszam integer,
  letszam_a integer,
  letszam_b integer,
  letszem_c integer,
  letszam_d integer,
  ft_a integer,
  ft_b integer,
  ft_c integer,
  ft_d integer,
  keplet boolean,
  emblema varchar(250),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
CREATE UNIQUE INDEX egyeb_szerzodes_pkod_idx ON egyeb_szerzodes (egyeb_szerzodes_pkod);
