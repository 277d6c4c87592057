VERSION 5.00
Begin VB.Form Main
   Caption = "Main"
   Begin VB.Frame fra
      Begin VB.CommandButton cmd
         Index = 0
      End
      Begin VB.CommandButton cmd
         Index = 1
      End
   End
   Begin VB.TextBox cmd_Ok
   End
   Begin VB.Menu mnuFile
      Begin VB.Menu mnuOpen
      End
   End
End
Attribute VB_Name = "Main"
Private WithEvents mAcct As Account
Private Sub Form_Load()
    Set mAcct = New Account
    cmd(1).Caption = "Go": Me.cmd_Ok.Text = Clamp(kOne)
End Sub
Private Sub cmd_Click(Index As Integer)
    mAcct.Deposit Index
End Sub
Private Sub cmd_Ok_Change()
End Sub
Private Sub mAcct_Changed()
End Sub
Private Sub cmdGone_Click()
End Sub
