-- Signatories that a printout may name: name and certificate number (position).
CREATE TABLE alairas (
  alairas_kod serial PRIMARY KEY,
  nev varchar(50),
  beosztas varchar(40)
);
CREATE INDEX alairas_nev_idx ON alairas (nev);
