-- The route database: one row per city in CityName naming that city's line table; each line
-- table (created per city, same columns as LineTemplate) holds one row per line with its stops
-- in order separated by ",". TempDirect and TempStation keep the results of the last query.
CREATE TABLE CityName (City TEXT NOT NULL, Name TEXT NOT NULL PRIMARY KEY);
CREATE TABLE TempDirect (LineID TEXT NOT NULL);
CREATE TABLE TempStation (Station TEXT NOT NULL);
