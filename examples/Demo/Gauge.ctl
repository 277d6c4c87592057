VERSION 5.00
Begin VB.UserControl Gauge 
   ClientHeight    =   600
   ClientLeft      =   0
   ClientTop       =   0
   ClientWidth     =   3000
   ScaleHeight     =   600
   ScaleWidth      =   3000
   Begin VB.Shape shpBar 
      BackColor       =   &H0000C000&
      BackStyle       =   1  'Opaque
      Height          =   600
      Left            =   0
      Top             =   0
      Width           =   1500
   End
End
Attribute VB_Name = "Gauge"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = True
Attribute VB_PredeclaredId = False
Attribute VB_Exposed = False
Option Explicit

Private mValue As Integer   ' 0 to 100 per cent

Public Property Get Value() As Integer
' The filled part of the gauge, in per cent.
    Value = mValue
End Property

Public Property Let Value(ByVal newValue As Integer)
' Sets the filled part; values outside 0..100 are clamped.
    mValue = Clamp(newValue, 0, 100)
    UserControl_Resize
    PropertyChanged "Value"
End Property

Private Sub UserControl_Resize()
' Redraws the bar to match the value.
    shpBar.Width = UserControl.ScaleWidth * mValue / 100
End Sub
