Attribute VB_Name = "Books"
' The shop's books: a till and a bank account, and a day's postings.
Option Explicit

Public Sub Main()
    Dim till As New Account
    Dim bank As New Account
    Dim journal As New Journal
    till.Name = "Till"
    bank.Name = "Bank"
    Set journal.Listener = New Report
    till.Post 120.5, journal
    till.Post -100, journal
    bank.Post 100, journal
    Debug.Print journal.Count; " postings, till at "; till.Balance
End Sub
