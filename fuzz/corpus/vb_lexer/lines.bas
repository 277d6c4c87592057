Dim a As Long, s$ ' comment _
  continued
x = "say ""hi""" & &HFF& + &O17 + 1.5E+3 + 12# + #1/2/2000# : Print #f, x
Rem remark
Remark = rs!Name: Call f(a, _
   b)
	Grüße = .5 <> 3 <= 4 : e := 5Attribute VB_Name = "M"
s = "unclosed
