VERSION 5.00
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
Begin VB.Form frmMain 
   Caption         =   "Main ""form"""
   BeginProperty Font 
      Name            =   "Tahoma"
   EndProperty
   Begin VB.CommandButton cmdGo 
      Caption         =   "&Go"
      Index           =   0
   End
   Begin VB.Menu mnuFile 
      Caption         =   $"frmMain.frx":0000
   End
End
Attribute VB_Name = "frmMain"
Option Explicit

' Clicks so far.
Private mClicks As Long, mName As String

Private Sub cmdGo_Click(Index As Integer)
    ' Counts a click.
    mClicks = mClicks + 1
End Sub
