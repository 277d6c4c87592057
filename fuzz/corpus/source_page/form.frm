VERSION 5.00
Begin VB.Form Form1
   Caption = "Form1"
End
Attribute VB_Name = "Form1"
Attribute VB_Exposed = False
Option Explicit
' a comment with <b> & "quotes"
Private Sub Form_Load()
  Dim s As String: s = "He said ""hi""" & Chr(34)
  REM Lower Me
  n = len(s) + LEN(t) 'été
End Sub
