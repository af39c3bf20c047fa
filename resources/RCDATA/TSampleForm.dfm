object SampleForm: TSampleForm
  Left = 120
  Top = 80
  Caption = 'Quillmap sample form'
  ClientHeight = 240
  ClientWidth = 360
  Color = 15790320
  ActiveControl = Drawing
  KeyPreview = True
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnResize = FormResize
  object Header: TSampleBox
    Left = 0
    Top = 0
    Width = 360
    Height = 40
    Align = alTop
    Color = 14120960
    object Title: TSampleLabel
      Left = 10
      Top = 12
      Width = 300
      Height = 16
      Caption = 'Panels, labels and a custom control'
    end
  end
  object Side: TSampleBox
    Left = 0
    Top = 40
    Width = 100
    Height = 176
    Align = alLeft
    Color = 13421772
    object Inner: TSampleBox
      Left = 8
      Top = 8
      Width = 84
      Height = 60
      Anchors = [akLeft, akTop, akRight]
      Color = 16777215
      Constraints.MinHeight = 20
      object InnerLabel: TSampleLabel
        Left = 6
        Top = 6
        Width = 70
        Height = 16
        Caption = 'Nested'
      end
    end
  end
  object Drawing: TSamplePainter
    Left = 100
    Top = 40
    Width = 260
    Height = 176
    Align = alClient
    DoubleBuffered = True
    TabStop = True
    Hint = 'Drawn through Paint'
    ShowHint = True
    OnClick = DrawingClick
  end
  object Footer: TSampleBox
    Left = 0
    Top = 216
    Width = 360
    Height = 24
    Align = alBottom
    Color = 12632256
    object Status: TSampleLabel
      Left = 8
      Top = 4
      Width = 200
      Height = 16
      Caption = 'Ready'
    end
  end
end
