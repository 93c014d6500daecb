SELECT * 
FROM Floratab
WHERE comments LIKE "%honey%"
ORDER BY plant
