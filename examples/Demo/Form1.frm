VERSION 5.00
Begin VB.Form Form1 
   Caption         =   "Démo – Gauge"
   ClientHeight    =   3195
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   4680
   LinkTopic       =   "Form1"
   ScaleHeight     =   3195
   ScaleWidth      =   4680
   StartUpPosition =   3  'Windows Default
   Begin VB.CommandButton cmdGo 
      Caption         =   "&Go"
      Height          =   495
      Left            =   1680
      TabIndex        =   0
      Top             =   2400
      Width           =   1215
   End
   Begin VB.TextBox Text1 
      Height          =   375
      Left            =   240
      TabIndex        =   1
      Text            =   "Text1"
      Top             =   240
      Width           =   4215
   End
End
Attribute VB_Name = "Form1"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
option explicit

' Number of times the button was pressed.
Private mClicks As Long

Private Sub Form_Load()
' Fills the text box with a greeting.
' Runs once, when the form is first shown.
    Text1.Text = "Grüße, " & Greeting("Zoë")
    mClicks = 0
End Sub

Private Sub cmdGo_Click()
'Counts the clicks and shows them.
    Dim msg As String
    mClicks = mClicks + 1
    If mClicks > 1 Then
        msg = "Pressed " & CStr(mClicks) & " times"   ' plural
    Else
        msg = "Pressed once"
    End If
    Rem Show it in the caption too
    Me.Caption = msg
    Text1.Text = Left$(msg, 20) & " <ok> & done"
End Sub

Public Function Greeting(ByVal who As String) As String
' Builds a greeting for <who>, with a ""quoted"" word.
    Greeting = "Hello " & Chr(34) & who & Chr(34) & "!"
End Function
