CREATE TABLE zelvo_user (
  user_kod serial PRIMARY KEY,
  user_gkod integer NOT NULL REFERENCES zelvo_user_group (user_group_kod),
  felhasznalo varchar(20) NOT NULL,
  -- An argon2id hash; '' (a row saved before its password) cannot log in.
  jelszo varchar(255) NOT NULL DEFAULT '',
  nev varchar(80) NOT NULL,
  group_name varchar(20) NOT NULL,
  datum date,
  superuser boolean NOT NULL DEFAULT false,
  partner_kod integer,
  telephely_kod integer,
  alairas_nev varchar(45),
  alairas_beosztas varchar(40),
  alairas_van boolean DEFAULT false,
  alairas_antsz varchar(10),
  alairas_pecsetszam varchar(20),
  kelthely varchar(60),
  kelthely_van boolean DEFAULT false,
  naptarki boolean DEFAULT false,
  dolgozo_kilepett boolean DEFAULT false,
  partner_kilepett boolean DEFAULT false,
  pecsetszam_van boolean DEFAULT false,
  login boolean DEFAULT false,
  u_partner boolean DEFAULT false,
  u_dolgozo boolean DEFAULT false,
  u_paciens boolean DEFAULT false,
  u_kockazat boolean DEFAULT false,
  u_vegyi boolean DEFAULT false,
  u_egyeniv boolean DEFAULT false,
  u_rendelok boolean DEFAULT false,
  u_utcanev boolean DEFAULT false,
  u_tulajdonos boolean DEFAULT false,
  u_naptar boolean DEFAULT false,
  u_statisztika boolean DEFAULT false,
  u_egyeb boolean DEFAULT false,
  u_import boolean DEFAULT false,
  u_zelvoimport boolean DEFAULT false,
  u_backup boolean DEFAULT false,
  u_user boolean DEFAULT false,
  u_teszt boolean DEFAULT false,
  u_feor boolean DEFAULT false,
  u_teaor boolean DEFAULT false,
  u_alairas boolean DEFAULT false,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
-- The login finds a user by name without regard to case: one row per name.
CREATE UNIQUE INDEX zelvo_user_felhasznalo_idx ON zelvo_user (lower(felhasznalo));
CREATE INDEX zelvo_user_gkod_idx ON zelvo_user (user_gkod);
CREATE INDEX zelvo_user_login_idx ON zelvo_user (login) WHERE login;
-- Every column but the password hash: the client lists and edits users
-- through this view, so no list ever carries the hashes. It is built from the
-- table's own columns; an update script that adds a column to zelvo_user adds
-- it here too (CREATE OR REPLACE VIEW with the column at the end).
DO $$
BEGIN
  EXECUTE 'CREATE VIEW zelvo_user_adat AS SELECT '
    || (SELECT string_agg(quote_ident(column_name::text), ', ' ORDER BY ordinal_position)
          FROM information_schema.columns
         WHERE table_schema = current_schema() AND table_name = 'zelvo_user' AND column_name <> 'jelszo')
    || ' FROM zelvo_user';
END
$$;
