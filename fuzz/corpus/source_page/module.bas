Attribute VB_Name = "Module1"
Public Function F(x As Long) As Long
	F = x \ 2 ' {braces} \
#If Win32 Then
attribute vb_exposed = true
End Function
