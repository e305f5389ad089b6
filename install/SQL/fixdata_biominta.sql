-- Catalogue of biological agents (pathogens and the diseases they cause),
-- shared by every employer. An assessment copies a whole row into its own
-- list (biokockazat_pont, same column names), so a later change here does
-- not reach existing assessments. The seven answers have no default: an
-- answer stays null until the user ticks or unticks its box.
CREATE TABLE fixdata_biominta (
  fixdata_biominta_kod serial PRIMARY KEY,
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
-- The list is ordered by name, a page at a time, and found by name prefix.
CREATE INDEX fixdata_biominta_nev_idx ON fixdata_biominta (nev, fixdata_biominta_kod);
