SELECT * 
FROM Floratab
WHERE Upper(colour) LIKE Upper("Brown")
