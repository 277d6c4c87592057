Attribute VB_Name = "Module1"
Option Explicit

' Shared helpers for the Demo project.

Public Const APP_TITLE As String = "Demo"

Public Function Clamp(ByVal value As Long, ByVal lo As Long, ByVal hi As Long) As Long
' Keeps value between lo and hi.
' Returns lo when value is below it, hi when above.
    If value < lo Then
        Clamp = lo
    ElseIf value > hi Then
        Clamp = hi
    Else
        Clamp = value
    End If
End Function

Private Function Pad(ByVal s As String, ByVal n As Integer) As String
'Pads s with blanks on the left.
	Pad = Space$(n - Len(s)) & s
End Function

Public Sub LogLine(ByVal text As String)
' Appends one line to the log file.
'
' The file is created when missing.
    Dim f As Integer
    f = FreeFile
    Open App.Path & "\demo.log" For Append As #f
    Print #f, Format$(Now, "yyyy-mm-dd hh:nn:ss") & "  " & text
    Close #f
End Sub

#If Win32 Then
Public Declare Function GetTickCount Lib "kernel32" () As Long
#End If
