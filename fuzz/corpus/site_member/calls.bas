Attribute VB_Name = "Calls"
' Calls the helpers.
Option Explicit
Private Enum Colour
    Red
    Both
End Enum
Private Enum Mood
    Both
End Enum
Public Function main(ByVal n As Long) As Long
    Static count As Long
    Dim a As New Account

    With gAccount
        .Deposit Clamp(n)
    End With
    ' goes on _
    main = Clamp(n)
    count = Colour.Both + Mood.Both + Kind.kTwo: a.Deposit 1
    If n > 0 Then GoTo Done
Done:
End Function
Public Sub L1()
    Call main(1): L1
End Sub
