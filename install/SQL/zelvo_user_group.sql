CREATE TABLE zelvo_user_group (
  user_group_kod serial PRIMARY KEY,
  group_name varchar(20) NOT NULL,
  c_userid varchar(20),
  c_date date,
  c_time varchar(10),
  m_userid varchar(20),
  m_date date,
  m_time varchar(10)
);
CREATE UNIQUE INDEX zelvo_user_group_name_idx ON zelvo_user_group (group_name);
