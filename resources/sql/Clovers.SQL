SELECT * 
FROM Floratab
WHERE Upper(plant) LIKE Upper("%clover%")
ORDER BY Botname
