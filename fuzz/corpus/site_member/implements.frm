VERSION 5.00
Begin VB.Form F
   Begin VB.TextBox a
   End
End
Attribute VB_Name = "F"
Implements ctl-a
Implements sec-controls
