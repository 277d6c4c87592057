Attribute VB_Name = "B"
Sub AÅ()
    s = "Äç" & Clamp(1) ' ù
End Sub
Sub A_()
End Sub
