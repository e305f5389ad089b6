-- The agents of a biological risk assessment: each a copy of a catalogue
-- row of fixdata_biominta (same column names and types) with the header's
-- key, employer and site. The link to the header has no cascade: an
-- assessment that still has agents cannot be deleted, and the refusal names
-- this table.
CREATE TABLE biokockazat_pont (
  biokockazat_pont_kod serial PRIMARY KEY,
  biokockazat_pont_bkod integer NOT NULL REFERENCES biokockazat (biokockazat_kod),
  biokockazat_pont_pkod integer,
  biokockazat_pont_tkod integer,
  nev varchar(100),
  bnokod varchar(8),
  forras text,
  kovetkezmeny varchar(100),
  valoszinuseg varchar(100),
  intezkedes text,
  biologiai boolean,
  e_megbetegedes boolean,
  e_terjedes boolean,
  e_megelozes boolean,
  e_kezeles boolean,
  e_csoportositas boolean,
  e_intezkedes boolean,
  k_biologiai varchar(50),
  k_megbetegedes varchar(50),
  k_terjedes varchar(50),
  k_megelozes varchar(50),
  k_kezeles varchar(50),
  k_csoportositas varchar(50),
  k_intezkedes varchar(50),
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
-- An assessment's agents in name order.
CREATE INDEX biokockazat_pont_bkod_idx ON biokockazat_pont (biokockazat_pont_bkod, nev);
